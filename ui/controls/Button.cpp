/*
 * Keeps a set of optional looks, one per state, and draws the button from those that apply at the
 * moment. The setters for looks write into one state and end in refresh(), which renews the
 * accessible texts, the layout's size hint and the painting. sizeHint() and paint() read the
 * values back through current(), so neither needs to know the state. Clicks arrive from Control
 * through activate(), which calls onClick.
 */
#include "ui/controls/Button.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <algorithm>

#include "ui/core/Calls.h"
#include "ui/core/Text.h"
#include "ui/pictures/Pictures.h"

namespace ui {
namespace {

constexpr double dimmedOpacity = 0.5;

QRect aligned(const QSize& size, Qt::Alignment alignment, const QRect& area) {
    // alignedRect() puts a size at the top when no vertical flag is given, so a plain AlignLeft is
    // taken to mean left and vertically centred.
    if (!(alignment & Qt::AlignVertical_Mask)) {
        alignment |= Qt::AlignVCenter;
    }
    return QStyle::alignedRect(Qt::LeftToRight, alignment, size, area);
}

}  // namespace

Button::Button(QWidget* parent, const QString& title, const QFont& font, const QColor& titleColor)
    : Control(parent) {
    setFont(font);
    setTitleColor(titleColor);
    setTitle(title);
}

Button* Button::withPicture(QWidget* parent, const QString& name, std::function<void()> onClick) {
    auto* button = new Button(parent);
    button->setPicture(name);
    // The size comes from the picture, so this has to follow setPicture().
    button->sizeToFit();
    button->onClick = std::move(onClick);
    return button;
}

// Looks up one field at a time, from the strongest state that applies to the weakest, and takes
// the first value that is set. A pressed, selected button with only a selected title and a normal
// background gets both of these. If no state has a value, the result is an empty string, an
// invalid colour or a null pixmap, which paint() checks for before drawing a background.
template <typename T>
T Button::current(std::optional<T> Look::*field) const {
    const std::pair<State, bool> byPrecedence[] = {{State::disabled, !isEnabled()},
                                                   {State::highlighted, isPressed()},
                                                   {State::selected, selected_},
                                                   {State::normal, true}};
    for (const auto& [state, applies] : byPrecedence) {
        if (const auto& value = looks_[static_cast<int>(state)].*field; applies && value) {
            return *value;
        }
    }
    return {};
}

QString Button::title() const {
    return current(&Look::title);
}

void Button::setTitle(const QString& title, State state) {
    look(state).title = title;
    refresh();
}

void Button::setTitleColor(const QColor& color, State state) {
    look(state).titleColor = color;
    refresh();
}

void Button::setPicture(const QString& name, State state) {
    // Stored before setImage(), whose refresh() hands the name on as the accessible description.
    look(state).pictureName = name;
    setImage(picture(name), state);
}

void Button::setImage(const QPixmap& image, State state) {
    look(state).image = image;
    refresh();
}

void Button::setBackgroundImage(const QPixmap& image, State state) {
    look(state).backgroundImage = image;
    refresh();
}

void Button::setBackgroundColor(const QColor& color, State state) {
    look(state).backgroundColor = color;
    refresh();
}

void Button::setSelected(bool selected) {
    selected_ = selected;
    refresh();
}

void Button::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    refresh();
}

void Button::setPicturePlacement(Qt::Edge edge, int gap) {
    pictureEdge_ = edge;
    gap_ = gap;
    refresh();
}

void Button::refresh() {
    setAccessibleName(title());
    setAccessibleDescription(current(&Look::pictureName));
    updateGeometry();
    update();
}

void Button::changeEvent(QEvent* event) {
    // Enabling or disabling can change which look applies, and with it the title and the size
    // hint, so a repaint alone would not do.
    if (event->type() == QEvent::EnabledChange) {
        refresh();
    }
    Control::changeEvent(event);
}

void Button::activate(const QPoint&) {
    call(onClick);
}

bool Button::isDimmed() const {
    if (isEnabled() && !isPressed()) {
        return false;
    }
    // Disabled outranks pressed here as in current(). A look with nothing but its own title still
    // counts as having none, so the button is dimmed.
    const Look& own = looks_[static_cast<int>(isEnabled() ? State::highlighted : State::disabled)];
    return !own.titleColor && !own.image && !own.backgroundImage && !own.backgroundColor;
}

QSize Button::contentSize(const QSize& picture, const QSize& title) const {
    // The gap counts only between two things that are there. With a 20x20 picture, a 50x18 title
    // and a gap of 4, the content is 74x20 side by side and 50x42 stacked.
    const int gap = picture.isEmpty() || title.isEmpty() ? 0 : gap_;
    const QSize larger = picture.expandedTo(title);
    return isStacked() ? QSize(larger.width(), picture.height() + gap + title.height())
                       : QSize(picture.width() + gap + title.width(), larger.height());
}

QSize Button::sizeHint() const {
    const QSize content = contentSize(pointSize(current(&Look::image)), textSize(title(), font()));
    // A background image sets a least size; content with its margins may ask for more.
    return content.grownBy(contentsMargins()).expandedTo(pointSize(current(&Look::backgroundImage)));
}

void Button::paint(QPainter& painter) {
    if (const QColor color = current(&Look::backgroundColor); color.isValid()) {
        painter.fillPath(outline(), color);
    }
    if (const QPixmap image = current(&Look::backgroundImage); !image.isNull()) {
        QBrush brush(
            image.scaled(size() * devicePixelRatioF(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        // The scaled pixmap keeps the image's own pixel ratio. For a button 100 points wide on a
        // screen of ratio 1, an image of ratio 2 becomes 100 pixels that count as 50 points, and
        // the factor 2 / 1 brings them back to 100.
        const double scale = image.devicePixelRatio() / devicePixelRatioF();
        brush.setTransform(QTransform::fromScale(scale, scale));
        painter.fillPath(outline(), brush);
    }
    // Set after the backgrounds are filled, so that only the picture and the title are dimmed.
    if (isDimmed()) {
        painter.setOpacity(dimmedOpacity);
    }
    paintContent(painter);
}

void Button::paintContent(QPainter& painter) {
    const QRect area = contentsRect();
    const QPixmap image = current(&Look::image);
    QSize pictureSize = pointSize(image);
    // A picture that is too large shrinks in proportion; a smaller one is never enlarged.
    if (pictureSize.width() > area.width() || pictureSize.height() > area.height()) {
        pictureSize.scale(area.size(), Qt::KeepAspectRatio);
    }
    // Side by side, the title gets what the picture leaves: 100 points less 20 and a gap of 4 is
    // 76. Stacked, it has the full width.
    const int taken = isStacked() || image.isNull() ? 0 : pictureSize.width() + gap_;
    const QString line = wrapText(title(), font(), std::max(1, area.width() - taken), 1).value(0);
    const QSize titleSize = textSize(line, font());
    const QRect content = aligned(contentSize(pictureSize, titleSize), alignment_, area);

    const bool pictureFirst = pictureEdge_ == Qt::LeftEdge || pictureEdge_ == Qt::TopEdge;
    const Qt::Alignment first = isStacked() ? Qt::AlignTop | Qt::AlignHCenter : Qt::Alignment(Qt::AlignLeft);
    const Qt::Alignment last =
        isStacked() ? Qt::AlignBottom | Qt::AlignHCenter : Qt::Alignment(Qt::AlignRight);
    // The content rectangle is just large enough for both parts and the gap, so placing them at
    // opposite ends leaves the gap between them. A right or bottom picture edge swaps the ends.
    painter.drawPixmap(aligned(pictureSize, pictureFirst ? first : last, content), image);
    painter.setFont(font());
    drawLine(painter, aligned(titleSize, pictureFirst ? last : first, content), line,
             current(&Look::titleColor));
}

}  // namespace ui
