// One heart: it pops up, floats to the top on a curve of its own, fades and removes itself. Main thread.
#pragma once

#include <array>

#include "platform/core/Timer.h"
#include "ui/core/Animation.h"
#include "ui/core/View.h"

namespace kx {

class MPHeartFlyView : public ui::View {
public:
    static constexpr int side = 36;

    /// Hidden until it flies.
    explicit MPHeartFlyView(QWidget* parent);

    QColor fillColor;  ///< Random until it is set.
    platform::Duration delayTime{};

    /// Flies from where it is, as high and as far to the sides as `view` is large.
    void animateInView(const QWidget* view);

protected:
    void paint(QPainter& painter) override;

private:
    /// The control points of a cubic curve.
    using Course = std::array<QPointF, 4>;

    void fly(const Course& course);

    // Painted rather than left to a Layer: dozens of hearts move at once. They share the pictures of their
    // shape in each colour, turn and size, so that a frame only copies pictures drawn before.
    double scale_ = 0;
    double opacity_ = 0;
    double tiltDegrees_ = 0;
    platform::Timer delay_;
    ui::Animation flight_;
};

}  // namespace kx
