/*
 * Takes one picture of what lies under the parent each time the view is shown, blurs it and paints
 * it under a tint. showEvent posts the work, pictureBeneath renders the picture, and paint draws
 * the kept result, so later changes beneath do not show. Where blurring is off, the tint alone is
 * painted.
 */
#include "app/Classes/Live/Overlays/Room/KXBlurView.h"

#include <QPainter>
#include <QVersionNumber>

#include "app/Common/Tool/DeviceTool.h"
#include "ui/core/Calls.h"
#include "ui/core/Theme.h"
#include "ui/pictures/Pictures.h"

namespace kx {
namespace {

constexpr int firstBlurringSystem = 8;
constexpr int blurRadius = 20;

QColor tintOf(KXBlurView::Style style) {
    switch (style) {
    case KXBlurView::Style::extraLight: return ui::rgb(0xF7F7F7, 0.8);
    case KXBlurView::Style::dark: return ui::rgb(0x1C1C1C, 0.75);
    default: return ui::rgb(0xFFFFFF, 0.3);
    }
}

}  // namespace

// blurs_ is declared before tint_ and so is already set when the tint is chosen by it.
KXBlurView::KXBlurView(QWidget* parent, Style style)
    : View(parent),
      blurs_(QVersionNumber::fromString(DeviceTool::systemVersion()).majorVersion() >= firstBlurringSystem),
      tint_(blurs_ ? tintOf(style) : ui::rgb(0x000000, 0.8)) {}

void KXBlurView::showEvent(QShowEvent* event) {
    View::showEvent(event);
    if (blurs_) {
        // Once all that is being shown with it has its place.
        ui::post(this, [this] {
            backdrop_ = size().isEmpty() ? QPixmap() : ui::blurred(pictureBeneath(), blurRadius);
            update();
        });
    }
}

QPixmap KXBlurView::pictureBeneath() const {
    QPixmap picture(size());
    picture.fill(Qt::black);
    // The view needs a parent. If that one has no parent itself, nothing lies beneath and the
    // picture stays black.
    QWidget* ground = parentWidget()->parentWidget();
    if (!ground) {
        return picture;
    }
    QPainter painter(&picture);
    // Shifts the drawing so that this view's corner falls on 0, 0: at (10, 50) in the ground, the
    // origin is (-10, -50).
    const QPoint origin = -mapTo(ground, QPoint());
    // Without DrawChildren this paints the ground alone. Its children follow in stacking order and
    // stop at the parent, which keeps this view out of its own picture.
    ground->render(&painter, origin, {}, {});
    for (QWidget* sibling : ground->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (sibling == parentWidget()) {
            break;
        }
        if (sibling->isVisible()) {
            sibling->render(&painter, origin + sibling->pos(), {}, DrawChildren);
        }
    }
    return picture;
}

void KXBlurView::paint(QPainter& painter) {
    // A null backdrop_, as before the posted work has run, draws nothing.
    painter.drawPixmap(rect(), backdrop_);
    painter.fillRect(rect(), tint_);
}

}  // namespace kx
