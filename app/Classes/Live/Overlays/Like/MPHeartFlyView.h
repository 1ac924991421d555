// One heart: it pops up, floats to the top on a curve of its own, fades and lands. It is plain data, no
// widget: the view that it flies in steps it and paints it, together with the other hearts, so that a
// frame of dozens of hearts moves no widget and only copies pictures drawn before. Main thread.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <array>

#include "platform/core/Clock.h"

class QPainter;
class QWidget;

namespace kx {

class MPHeartFlyView {
public:
    static constexpr int side = 36;

    /// Not shown until it flies. `origin` is the top left of its square, in the coordinates of the view that
    /// it flies in.
    MPHeartFlyView(const QColor& color, platform::Duration delay, const QPoint& origin);

    QColor fillColor;
    platform::Duration delayTime{};

    /// Sets out its course from where it is, as high and as far to the sides as `view` is large. It takes
    /// off once `delayTime` has passed.
    void animateInView(const QWidget* view);

    /// Places it where its course has it at `now`, from its take-off to its landing. Returns whether it is
    /// still to fly or in flight.
    bool stepTo(platform::TimePoint now);
    bool isFlying() const { return stage_ == Stage::flying; }
    /// Still to fly or in flight.
    bool isAirborne() const { return stage_ == Stage::waiting || isFlying(); }
    /// Its take-off while it waits, else its landing: the steps between only move it.
    platform::TimePoint nextChange() const;

    /// The top left of its square, in the coordinates of the view that it flies in.
    QPoint pos() const { return pos_; }
    /// Its square, where it is drawn.
    QRect geometry() const { return {pos_, QSize(side, side)}; }
    /// Draws it where it stands, in the coordinates of the view that it flies in.
    void draw(QPainter& painter);

private:
    /// The control points of a cubic curve.
    using Course = std::array<QPointF, 4>;
    enum class Stage { still, waiting, flying, landed };

    Stage stage_ = Stage::still;
    QPoint pos_;
    Course course_{};
    platform::TimePoint takeOff_{};
    double flightSeconds_ = 0;
    double tiltDegrees_ = 0;  ///< At the end of the flight.

    // What the last step showed. The hearts share the pictures of their shape in each colour, turn and
    // size; each keeps the one it last drew, and looks one up only when its turn or size has moved on a step.
    double scale_ = 0;
    double opacity_ = 0;
    double tilt_ = 0;
    std::array<int, 3> pictureKey_{};  ///< Turn, size and pixel ratio, in the steps of the table.
    QPixmap picture_;
};

}  // namespace kx
