/*
 * Draws plain text by way of a picture kept in fit_. Each setter that changes something drops that
 * picture and asks for a repaint, and those that change the size hint also tell the layout. The
 * next paint makes the picture anew if it is gone, or if the size, font or pixel ratio it was
 * drawn for no longer match.
 */
#include "ui/controls/Label.h"

#include <QPainter>
#include <algorithm>

#include "ui/core/Text.h"

namespace ui {

Label::Label(QWidget* parent, const QString& text, const QFont& font, const QColor& color,
             Qt::Alignment alignment)
    : View(parent), color_(color), alignment_(alignment) {
    setInteractive(false);
    setFont(font);
    setText(text);
}

// Views that set their texts again on every change of their model, most of them unchanged, would otherwise
// draw each text anew, and ask for a layout, many times a second.
void Label::setText(const QString& text) {
    // Before the first paint there is no fit, so the constructor's text goes through even when it
    // is empty.
    if (fit_ && text == this->text()) {
        return;
    }
    setAccessibleName(text);
    fit_.reset();
    updateGeometry();
    update();
}

void Label::setTextColor(const QColor& color) {
    color_ = color;
    // The colour is part of the kept picture, and paint() compares only size, font and pixel
    // ratio, so the fit must be dropped here.
    fit_.reset();
    update();
}

void Label::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    fit_.reset();
    update();
}

// The count of lines makes the size hint, which a layout that holds the label learns only when asked.
void Label::setMaxLines(int lines) {
    if (lines == maxLines_) {
        return;
    }
    maxLines_ = lines;
    fit_.reset();
    updateGeometry();
    update();
}

void Label::setMinimumScale(double scale) {
    minimumScale_ = scale;
    fit_.reset();
    update();
}

void Label::setTextShadow(const Shadow& shadow) {
    shadow_ = shadow;
    fit_.reset();
    update();
}

// Measured in the full font, not the shrunken one, so the label asks for the room that needs no
// shrinking.
QSize Label::sizeHint() const {
    return textSize(text(), font(), unlimitedWidth, maxLines_);
}

int Label::heightForWidth(int width) const {
    return textSize(text(), font(), width, maxLines_).height();
}

// Shrinks a pixel at a time until the text fits the width. At 17 pixels and a scale of 0.5 it
// stops at 9; at a scale of 1 the loop never runs.
QFont Label::fittedFont() const {
    QFont fitted = font();
    const int smallest = std::max(1, qRound(fitted.pixelSize() * minimumScale_));
    while (fitted.pixelSize() > smallest && textSize(text(), fitted).width() > width()) {
        fitted.setPixelSize(fitted.pixelSize() - 1);
    }
    return fitted;
}

void Label::paint(QPainter& painter) {
    if (!fit_ || fit_->size != size() || fit_->font != font() || fit_->pixelRatio != devicePixelRatioF()) {
        fit_ = Fit{
            size(), font(), devicePixelRatioF(),
            textPicture(size(), devicePixelRatioF(), [this](QPainter& onPicture) { drawText(onPicture); })};
    }
    // A null picture stays in the fit too, so a label too large for one does not ask for it again
    // on each paint.
    if (fit_->picture.isNull()) {
        drawText(painter);
    } else {
        painter.drawPixmap(0, 0, fit_->picture);
    }
}

void Label::drawText(QPainter& painter) const {
    painter.setFont(fittedFont());
    const int step = lineHeight(painter.font());
    // A line counts once about two thirds of it fit: with a step of 20, a height of 54 gives three
    // lines and 53 gives two.
    const int roomForLines = std::max(1, (height() + step / 3) / step);
    const QStringList lines = wrapText(text(), painter.font(), width(),
                                       maxLines_ > 0 ? std::min(maxLines_, roomForLines) : roomForLines);
    // Negative when the lines are taller than the label; centred text then sticks out equally
    // above and below.
    const double spare = height() - static_cast<double>(lines.size()) * step;
    double top = alignment_ & Qt::AlignTop ? 0 : alignment_ & Qt::AlignBottom ? spare : spare / 2;
    for (const QString& line : lines) {
        drawLine(painter, QRectF(0, top, width(), step), line, color_, alignment_, shadow_);
        top += step;
    }
}

}  // namespace ui
