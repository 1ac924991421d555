#include "app/Common/UI/CircleShapeLayer.h"

#include <QPainter>
#include <algorithm>

#include "app/Common/Extension/Text.h"
#include "app/Common/Log/Logger.h"

namespace kx {
namespace {

constexpr QColor trackColor{23, 42, 85};
constexpr double trackWidth = 13;
constexpr double arcWidth = 8;
constexpr std::chrono::seconds animationDuration{1};
/// Qt measures arcs anticlockwise from three o'clock, in sixteenths of a degree.
constexpr int fullTurn = 360 * 16;

}  // namespace

CircleShapeLayer::CircleShapeLayer(QWidget* parent) : View(parent) {
    setInteractive(false);
}

double CircleShapeLayer::calculatePercent(double value, double limit) {
    if (!(value > 0 && limit > 0)) {
        return 0;
    }
    const double share = std::min(1.0, value / limit);
    logLine("Percent = " + fixedPoint(share, 6));
    return share;
}

void CircleShapeLayer::setElapsedTime(double elapsed) {
    const double initialProgress = percent();
    elapsedTime_ = elapsed;
    startAnimation(initialProgress);
}

void CircleShapeLayer::startAnimation(double initialProgress) {
    // An arc that is still on its way goes on from where it is, so that quick updates do not make it jump.
    const auto step = [this, from = animation_.isRunning() ? strokeEnd_ : initialProgress,
                       to = percent()](double progress) {
        strokeEnd_ = ui::mix(from, to, progress);
        update();
    };
    animation_.start(animationDuration, step, {}, QEasingCurve::Linear);
}

void CircleShapeLayer::setProgressColor(const QColor& color) {
    progressColor_ = color;
    update();
}

void CircleShapeLayer::paint(QPainter& painter) {
    // A widget cannot paint outside itself, so the track's outer edge is what touches the bounds.
    QRectF circle(0, 0, height() - trackWidth, height() - trackWidth);
    circle.moveCenter(QRectF(rect()).center());
    painter.setPen(QPen(trackColor, trackWidth));
    painter.drawEllipse(circle);
    if (const int span = qRound(strokeEnd_ * fullTurn); span > 0) {
        painter.setPen(QPen(progressColor_, arcWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawArc(circle, fullTurn / 4, -span);
    }
}

}  // namespace kx
