// A value that runs from 0 to 1 on the platform clock. It stops when it is destroyed. Main thread.
#pragma once

#include <QEasingCurve>
#include <QRect>
#include <functional>
#include <memory>

#include "platform/core/Timer.h"

class QWidget;

namespace ui {

class Animation {
public:
    using Step = std::function<void(double progress)>;
    using Done = std::function<void()>;

    /// A transition only carries the window from one state to the next: a sliding page, a fading alert.
    /// Skipping it changes nothing but the wait.
    enum class Kind { content, transition };

    explicit Animation(Kind kind = Kind::content);
    ~Animation();

    /// Replaces the running animation, whose `done` is never called. `step` gets 0 at once and 1 last.
    /// Without a duration it all happens before this returns.
    void start(platform::Duration duration, Step step, Done done = {},
               const QEasingCurve& curve = QEasingCurve::InOutQuad);
    void startLooping(platform::Duration period, Step step);

    void stop();
    /// Jumps to the end and calls `done`.
    void finish();
    bool isRunning() const { return run_ != nullptr; }

    /// Finishes every running transition, for those who drive the window. Returns whether there was one.
    static bool finishTransitions();

private:
    struct Run;

    void begin(Run run);
    void tick();

    std::shared_ptr<Run> run_;
    platform::Timer frame_;
};

/// Every animation steps on a beat of this period, so that the window is painted once for all of them.
inline constexpr platform::Duration frameInterval = std::chrono::milliseconds(16);
/// How long until the next beat, for other work that changes the window to fall in the same frame.
platform::Duration untilNextFrame();

/// Animations that nobody needs to stop: each lasts until it ends or its widget goes.
void animate(QWidget* owner, platform::Duration duration, Animation::Step step, Animation::Done done = {},
             const QEasingCurve& curve = QEasingCurve::InOutQuad);
void animateGeometry(QWidget* widget, const QRect& target, platform::Duration duration,
                     Animation::Done done = {});
void animateOpacity(QWidget* widget, double target, platform::Duration duration, Animation::Done done = {});

/// The value at `progress` on the way between two numbers, points or sizes.
template <typename T>
T mix(const T& from, const T& to, double progress) {
    return static_cast<T>(from + (to - from) * progress);
}

}  // namespace ui
