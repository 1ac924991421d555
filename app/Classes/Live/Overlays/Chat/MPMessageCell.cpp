/*
 * Paints one chat row from a picture that the cells made for that row share. The constructor draws
 * it when there is none at this screen's pixel ratio: the bubble is built from real widgets,
 * rendered into a pixmap and destroyed. Painting then copies the pixmap, through a faded copy
 * where the row reaches into the top of the fade area. For a bubble larger than the window the
 * picture stays null, and each paint composes the bubble again for the part in sight.
 */
#include "app/Classes/Live/Overlays/Chat/MPMessageCell.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>

#include "app/Classes/Live/Overlays/Chat/MPGradientMaskView.h"
#include "ui/controls/RichLabel.h"
#include "ui/core/Gestures.h"
#include "ui/core/Theme.h"

namespace kx {
namespace {

constexpr QColor bubbleColor = ui::rgb(0x2D2D2D, 0.5);
constexpr double bubbleCornerRadius = 4;

class Bubble : public ui::View {
public:
    using View::View;

protected:
    void paint(QPainter& painter) override {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(ui::roundedPath(rect(), bubbleCornerRadius), bubbleColor);
    }
};

/// What the composed widgets name besides the text: each picture and each badge's inscription.
QString namesUnder(const QWidget& bubble, const QWidget& text) {
    QStringList names;
    for (const QWidget* widget : bubble.findChildren<QWidget*>()) {
        // The text widget itself is left out, since the cell already gives its plain text as the
        // accessible name. Widgets inside it are still visited, as findChildren searches all
        // levels.
        if (widget == &text) {
            continue;
        }
        for (const QString& name : {widget->accessibleDescription(), widget->accessibleName()}) {
            if (!name.isEmpty()) {
                names << name;
            }
        }
    }
    return names.join('\n');
}

}  // namespace

MPMessageCell::MPMessageCell(QWidget* parent, std::shared_ptr<const MPMessage> messageData,
                             std::shared_ptr<Drawing> drawing)
    : ListCell(parent), messageData_(std::move(messageData)), drawing_(std::move(drawing)) {
    setAccessibleName(messageData_->text().plainText());
    const bool drawn =
        !drawing_->picture.isNull() && drawing_->picture.devicePixelRatio() == devicePixelRatioF();
    if (!drawn) {
        draw();
    }
    // Must follow draw(), which fills in the names; with a picture taken over from an earlier cell
    // they are already there.
    setAccessibleDescription(drawing_->pictureNames);

    ui::onTap(this, [this] { contentTap(); });
    ui::onLongPress(this, [this] { contentLongTap(); });
}

// The view needs its final size first: the mask is scaled to the size it has now, without keeping
// the image's proportions. A mask has one bit per pixel, so the cut edge is hard.
void MPMessageCell::makeMaskView(QWidget* view, const QPixmap& image) {
    view->setMask(image.scaled(view->size()).mask());
}

bool MPMessageCell::fitsWindow() const {
    const QSize bubble = bubbleFrame().size();
    const QSize windowSize = window()->size();
    return bubble.width() <= windowSize.width() && bubble.height() <= windowSize.height();
}

std::unique_ptr<QWidget> MPMessageCell::composed() {
    // A window of its own that is never shown, with what it would inherit from the cell: rendering a hidden
    // widget lays out the whole window that it lies in first, and so, were it inside the list, the list
    // itself, which would make this very cell again.
    auto backView = std::make_unique<Bubble>(nullptr);
    backView->setAttribute(Qt::WA_DontShowOnScreen);
    backView->setFont(font());
    backView->setPalette(palette());
    backView->resize(bubbleFrame().size());
    auto* message = new ui::RichLabel(backView.get());
    message->setText(messageData_->text(), messageData_->textLayout());
    message->setGeometry(messageData_->contentFrame());
    drawing_->pictureNames = namesUnder(*backView, *message);
    return backView;
}

QPixmap MPMessageCell::drawn(QWidget& bubble, const QRect& part) const {
    const double ratio = devicePixelRatioF();
    // The part is in points, the pixmap in device pixels: 100 by 30 at a ratio of 2 gives 200 by
    // 60.
    QPixmap picture(part.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    // A new pixmap has undefined contents, and the render flags leave out the window background,
    // so the corners outside the rounded bubble would otherwise show garbage.
    picture.fill(Qt::transparent);
    bubble.render(&picture, {}, QRegion(part), QWidget::DrawChildren);
    return picture;
}

// Composes even a bubble too large to keep, because composed() also collects the accessible names.
// The null picture then sends paint() to its partial branch.
void MPMessageCell::draw() {
    const std::unique_ptr<QWidget> bubble = composed();
    drawing_->picture = fitsWindow() ? drawn(*bubble, bubble->rect()) : QPixmap();
}

void MPMessageCell::paint(QPainter& painter) {
    ListCell::paint(painter);
    // The window may have moved to a screen of another ratio. The new picture goes into the shared
    // Drawing, so later cells of the row get it too.
    if (!drawing_->picture.isNull() && drawing_->picture.devicePixelRatio() != devicePixelRatioF()) {
        draw();
    }
    if (!drawing_->picture.isNull()) {
        const QPoint at = bubbleFrame().topLeft();
        painter.drawPixmap(at, faded(drawing_->picture, at));
        return;
    }
    // Only the part in sight, which the list bounds.
    const QRect shown = visibleRegion().boundingRect() & bubbleFrame();
    if (!shown.isEmpty()) {
        const std::unique_ptr<QWidget> bubble = composed();
        // From the row's coordinates to the bubble's: with the bubble at (8, 4) and the visible
        // part starting at (8, 104), the part starts at (0, 100).
        const QPixmap part = drawn(*bubble, shown.translated(-bubbleFrame().topLeft()));
        painter.drawPixmap(shown.topLeft(), faded(part, shown.topLeft()));
    }
}

void MPMessageCell::fadeAtTopOf(QWidget* area, double length) {
    fadeArea_ = area;
    fadeLength_ = length;
}

// The picture is taken by value: a painter opened on it detaches the copy, so the row's kept
// picture stays unfaded for the next scroll position. Once the area is destroyed, its QPointer is
// null and nothing fades.
QPixmap MPMessageCell::faded(QPixmap picture, const QPoint& at) const {
    if (!fadeArea_) {
        return picture;
    }
    const QPoint inArea = mapTo(fadeArea_, at);
    if (inArea.y() >= fadeLength_) {
        return picture;
    }
    QPainter eraser(&picture);
    eraser.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    // Lets the fade be given in the area's coordinates. With the picture's top at y 10 and a
    // length of 40, only its first 30 points lie within the fade.
    eraser.translate(-inArea);
    MPGradientMaskView::fade(eraser, QRectF(QPointF(), fadeArea_->size()), {}, {0, fadeLength_});
    return picture;
}

void MPMessageCell::contentTap() {
    if (delegate && messageData_->type() == MessageType::tip) {
        delegate->cellContentDidTap(this);
    }
}

void MPMessageCell::contentLongTap() {
    if (delegate && messageData_->type() == MessageType::chat) {
        delegate->cellContentDidLongTap(this);
    }
}

}  // namespace kx
