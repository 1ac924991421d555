#include "app/Classes/Live/Overlays/Like/MPHeartFlyView.h"

#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QWidget>
#include <cmath>
#include <map>

#include "ui/core/Animation.h"

namespace kx {
namespace {

constexpr double popSeconds = 0.2;
constexpr double fullOpacity = 0.9;
constexpr double maxTiltDegrees = 18;
constexpr int topZone = 50;
/// The steps in which the picture of a heart follows its tilt and its size: finer than the eye can tell in
/// a moving heart, and coarse enough that the hearts share a few dozen pictures.
constexpr double tiltStepDegrees = 1;
constexpr double scaleSteps = 20;
constexpr double ratioSteps = 100;
constexpr std::size_t maxPictures = 2048;
/// Where the heart's tip stands in the view.
constexpr QPointF tip(MPHeartFlyView::side / 2.0, MPHeartFlyView::side - 2);

double randomBetween(double low, double high) {
    return low + QRandomGenerator::global()->generateDouble() * (high - low);
}

/// With its tip at the origin.
QPainterPath heartShape() {
    QPainterPath path;
    path.cubicTo(-5, -5, -14, -10, -14, -18);
    path.cubicTo(-14, -27, -3, -29, 0, -21);
    path.cubicTo(3, -29, 14, -27, 14, -18);
    path.cubicTo(14, -10, 5, -5, 0, 0);
    return path;
}

/// A heart as it stands in one frame, in the steps above.
struct Pose {
    QRgb color;
    int tilt;
    int scale;
    int pixelRatio;

    auto operator<=>(const Pose&) const = default;
};

QPixmap drawnHeart(const Pose& pose) {
    static const QPainterPath shape = heartShape();
    const double ratio = static_cast<double>(pose.pixelRatio) / ratioSteps;
    QPixmap picture(QSizeF(MPHeartFlyView::side * ratio, MPHeartFlyView::side * ratio).toSize());
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(tip);
    painter.rotate(pose.tilt * tiltStepDegrees);
    painter.scale(pose.scale / scaleSteps, pose.scale / scaleSteps);
    painter.setPen(Qt::white);
    painter.setBrush(QColor::fromRgba(pose.color));
    painter.drawPath(shape);
    return picture;
}

// A picture drawn without a turn or a scale is copied as it is, where a shape or a turned picture would be
// filled span by span, for dozens of hearts on every frame. Hearts come in a few colours, and the table is
// emptied should it ever hold too many.
const QPixmap& heartPicture(const Pose& pose) {
    static auto& pictures = *new std::map<Pose, QPixmap>;
    if (const auto known = pictures.find(pose); known != pictures.end()) {
        return known->second;
    }
    if (pictures.size() >= maxPictures) {
        pictures.clear();
    }
    return pictures.emplace(pose, drawnHeart(pose)).first->second;
}

QPointF pointOn(std::array<QPointF, 4> points, double progress) {
    for (std::size_t count = points.size() - 1; count > 0; --count) {
        for (std::size_t index = 0; index < count; ++index) {
            points[index] = ui::mix(points[index], points[index + 1], progress);
        }
    }
    return points[0];
}

}  // namespace

MPHeartFlyView::MPHeartFlyView(const QColor& color, platform::Duration delay, const QPoint& origin)
    : fillColor(color), delayTime(delay), pos_(origin) {}

void MPHeartFlyView::animateInView(const QWidget* view) {
    const QPointF start = pos_;
    const double sway = std::max(0, view->width() - side) / 2.0;
    const double swing = randomBetween(-sway, sway) * 2;
    const double endY = randomBetween(0, std::min(topZone, view->height()));
    course_ = {start, QPointF(start.x() + swing, ui::mix(start.y(), endY, 1.0 / 3)),
               QPointF(start.x() - swing, ui::mix(start.y(), endY, 2.0 / 3)),
               QPointF(start.x() + randomBetween(-sway, sway), endY)};
    flightSeconds_ = QRandomGenerator::global()->bounded(5, 7);
    tiltDegrees_ = randomBetween(-maxTiltDegrees, maxTiltDegrees);
    takeOff_ = platform::clock::now() + delayTime;
    stage_ = Stage::waiting;
}

// The heart has faded a second before it would arrive.
platform::TimePoint MPHeartFlyView::nextChange() const {
    if (stage_ == Stage::waiting) {
        return takeOff_;
    }
    const std::chrono::duration<double> flight(popSeconds + flightSeconds_ - 1);
    return takeOff_ + std::chrono::round<platform::Duration>(flight);
}

bool MPHeartFlyView::stepTo(platform::TimePoint now) {
    if (stage_ == Stage::waiting && now >= takeOff_) {
        stage_ = Stage::flying;
    }
    if (stage_ != Stage::flying) {
        return stage_ == Stage::waiting;
    }
    if (now >= nextChange()) {
        stage_ = Stage::landed;
        return false;
    }
    const double fadeSeconds = flightSeconds_ - 1;
    const double seconds = std::chrono::duration<double>(now - takeOff_).count();
    const double unpopped = 1 - std::min(1.0, seconds / popSeconds);
    const double flown = std::max(0.0, seconds - popSeconds);
    scale_ = 1 - unpopped * unpopped;
    opacity_ = fullOpacity * scale_ * (1 - flown / fadeSeconds);
    tilt_ = tiltDegrees_ * flown / flightSeconds_;
    pos_ = pointOn(course_, flown / flightSeconds_).toPoint();
    return true;
}

void MPHeartFlyView::draw(QPainter& painter) {
    if (stage_ != Stage::flying) {
        return;
    }
    // At the ratio of what it is drawn into, so that a screen of another scale has pictures of its own.
    const std::array key{qRound(tilt_ / tiltStepDegrees), qRound(scale_ * scaleSteps),
                         qRound(painter.device()->devicePixelRatioF() * ratioSteps)};
    if (picture_.isNull() || key != pictureKey_) {
        pictureKey_ = key;
        picture_ = heartPicture({fillColor.rgba(), key[0], key[1], key[2]});
    }
    painter.setOpacity(opacity_);
    painter.drawPixmap(pos_, picture_);
}

}  // namespace kx
