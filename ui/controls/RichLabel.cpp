/*
 * Shows runs of text and the widgets between them. adopt() takes a new text and makes its widgets,
 * layoutSubviews() moves the fragments into the label's coordinates and the widgets onto them, and
 * paint() draws the remaining text through a kept picture. Fragments and widgets refer to runs by
 * index, so the text, its layout and its widgets have to change together.
 */
#include "ui/controls/RichLabel.h"

#include <QPainter>
#include <QStyle>

#include "ui/core/Text.h"

namespace ui {

// Without a vertical flag, alignedRect would put the block at the top, so AlignVCenter is added.
RichLabel::RichLabel(QWidget* parent, RichText text, Qt::Alignment alignment)
    : View(parent),
      alignment_(alignment & Qt::AlignVertical_Mask ? alignment : alignment | Qt::AlignVCenter) {
    setInteractive(false);
    setText(std::move(text));
}

void RichLabel::setText(RichText text) {
    givenLayout_.reset();
    adopt(std::move(text));
}

// The layout must come from this same text, as its fragments index the runs. It is stored first
// because adopt() may lay out at once.
void RichLabel::setText(RichText text, RichText::Layout layout) {
    givenLayout_ = std::move(layout);
    adopt(std::move(text));
}

void RichLabel::adopt(RichText text) {
    // The map is emptied before the widgets are deleted, so nothing that runs meanwhile finds a
    // dangling pointer in it.
    for (const auto& [run, widget] : std::exchange(widgetsByRun_, {})) {
        delete widget;
    }
    text_ = std::move(text);
    for (std::size_t run = 0; run < text_.runs().size(); ++run) {
        if (const auto& make = text_.runs()[run].makeWidget) {
            widgetsByRun_[run] = make(this);
        }
    }
    setAccessibleName(text_.plainText());
    // The old fragments index the old runs and must not meet the new text. A label with no width
    // yet keeps an empty layout until it is laid out.
    layout_ = {};
    drawnText_ = {};
    if (width() > 0) {
        RichLabel::layoutSubviews();
    }
    updateGeometry();
    update();
}

void RichLabel::layoutSubviews() {
    // The given layout is copied, since the fragments are shifted in place below; shifting the
    // original would move the text further with each pass.
    layout_ = givenLayout_ ? *givenLayout_ : text_.layout(width());
    drawnText_ = {};
    const QRect block = QStyle::alignedRect(Qt::LeftToRight, alignment_, layout_.size, rect());
    for (RichText::Fragment& fragment : layout_.fragments) {
        fragment.rect.translate(block.topLeft());
        if (const auto widget = widgetsByRun_.find(fragment.run); widget != widgetsByRun_.end()) {
            widget->second->setGeometry({fragment.rect.topLeft().toPoint(), fragment.rect.size().toSize()});
        }
    }
}

void RichLabel::paint(QPainter& painter) {
    const QSize windowSize = window()->size();
    if (width() > windowSize.width() || height() > windowSize.height()) {
        drawnText_ = {};
    } else if (drawnText_.isNull() || drawnText_.devicePixelRatio() != devicePixelRatioF()) {
        const std::optional<Shadow> outline = sharedOutline();
        drawnText_ = textPicture(size(), devicePixelRatioF(),
                                 [this, &outline](QPainter& onPicture) { drawText(onPicture, outline); });
        // The text was drawn without its outline, which is now added once around the whole picture
        // instead of line by line.
        if (outline) {
            drawnText_ = outlinedPicture(drawnText_, *outline);
        }
    }
    if (drawnText_.isNull()) {
        // With no outline named, each run draws its own shadow.
        drawText(painter);
    } else {
        painter.drawPixmap(0, 0, drawnText_);
    }
}

void RichLabel::drawText(QPainter& painter, const std::optional<Shadow>& outline) const {
    for (const RichText::Fragment& fragment : layout_.fragments) {
        if (const RichText::Run& run = text_.runs()[fragment.run]; !run.makeWidget) {
            painter.setFont(run.font);
            drawLine(painter, fragment.rect, fragment.text, run.color, Qt::AlignLeft,
                     outline ? Shadow{} : run.shadow);
        }
    }
}

// Gives an outline only if every text run has one of the same colour and radius: radii of 1 and 2
// give none, nor does a text of widgets alone.
std::optional<Shadow> RichLabel::sharedOutline() const {
    std::optional<Shadow> shared;
    for (const RichText::Run& run : text_.runs()) {
        if (run.makeWidget) {
            continue;
        }
        const bool same = shared && shared->color == run.shadow.color && shared->radius == run.shadow.radius;
        if (!run.shadow.isOutline() || (shared && !same)) {
            return std::nullopt;
        }
        shared = run.shadow;
    }
    return shared;
}

}  // namespace ui
