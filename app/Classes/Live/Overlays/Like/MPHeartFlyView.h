// One heart: it pops up, floats to the top on a curve of its own, fades and removes itself. The view that it
// flies in steps it and paints it, together with the other hearts. Main thread.
#pragma once

#include <array>

#include "platform/core/Clock.h"
#include "ui/core/View.h"

namespace kx {

class MPHeartFlyView : public ui::View {
public:
    static constexpr int side = 36;

    /// Hidden until it flies.
    explicit MPHeartFlyView(QWidget* parent);

    QColor fillColor;  ///< Random until it is set.
    platform::Duration delayTime{};

    /// Sets out its course from where it is, as high and as far to the sides as `view` is large. It takes
    /// off once `delayTime` has passed.
    void animateInView(const QWidget* view);

    /// Shows it from its take-off, places it where its course has it at `now`, and removes it once it has
    /// landed. Returns whether it is still to fly or in flight.
    bool stepTo(platform::TimePoint now);
    bool isFlying() const { return stage_ == Stage::flying; }
    /// Still to fly or in flight.
    bool isAirborne() const { return stage_ == Stage::waiting || isFlying(); }
    /// Its take-off while it waits, else its landing: the steps between only move it.
    platform::TimePoint nextChange() const;
    /// Where it stands, in the coordinates of the view that it flies in.
    void drawInParent(QPainter& painter) const;

protected:
    /// Its parent draws it, so that a frame takes one paint for all the hearts.
    void paintEvent(QPaintEvent* /*event*/) override {}

private:
    /// The control points of a cubic curve.
    using Course = std::array<QPointF, 4>;
    enum class Stage { still, waiting, flying, landed };

    Stage stage_ = Stage::still;
    Course course_{};
    platform::TimePoint takeOff_{};
    double flightSeconds_ = 0;
    double tiltDegrees_ = 0;  ///< At the end of the flight.

    // What the last step showed. The hearts share the pictures of their shape in each colour, turn and
    // size, so that a frame only copies pictures drawn before.
    double scale_ = 0;
    double opacity_ = 0;
    double tilt_ = 0;
};

}  // namespace kx
