/*
 * Draws a wheel whose brightest spoke moves on in steps, driven by an animation that showEvent()
 * starts and hideEvent() stops.
 */
#include "ui/controls/ActivityIndicator.h"

#include <QPainter>
#include <algorithm>

namespace ui {
namespace {

constexpr int spokes = 8;
constexpr std::chrono::milliseconds turn{800};

}  // namespace

ActivityIndicator::ActivityIndicator(QWidget* parent, const QColor& color, int side)
    : View(parent), color_(color) {
    setInteractive(false);
    resize(side, side);
}

void ActivityIndicator::showEvent(QShowEvent*) {
    spin_.startLooping(turn, [this](double progress) {
        const int spoke = static_cast<int>(progress * spokes);
        // A progress of 0.25 gives spoke 2 of 8. Repainting waits until that number changes,
        // however often the animation calls.
        if (std::exchange(brightestSpoke_, spoke) != spoke) {
            update();
        }
    });
}

void ActivityIndicator::hideEvent(QHideEvent*) {
    spin_.stop();
}

void ActivityIndicator::paint(QPainter& painter) {
    const double radius = std::min(width(), height()) / 2.0;
    painter.translate(QRectF(rect()).center());
    painter.rotate(360.0 * brightestSpoke_ / spokes);
    painter.setPen(QPen(color_, radius / 4, Qt::SolidLine, Qt::RoundCap));
    for (int spoke = 0; spoke < spokes; ++spoke) {
        // The first spoke drawn is the brightest. Each later one lies a step back, against the
        // turn, and is fainter, down to about 0.26 for the eighth.
        painter.setOpacity(1 - 0.85 * spoke / spokes);
        painter.drawLine(QPointF(0, -0.48 * radius), QPointF(0, -0.86 * radius));
        painter.rotate(-360.0 / spokes);
    }
}

}  // namespace ui
