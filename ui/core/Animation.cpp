/*
 * Drives step callbacks from a timer that is set anew for each frame. Each start makes a Run held
 * by shared_ptr; tick() steps it until its duration has passed, and finish() then gives the last
 * step and calls done. Because callbacks may stop, restart or destroy the animation, the code
 * holds the Run itself and checks its stopped flag before touching the animation again.
 * Transitions are also listed globally, so that finishTransitions() can end them early.
 */
#include "ui/core/Animation.h"

#include <QWidget>
#include <algorithm>
#include <vector>

#include "ui/core/Calls.h"
#include "ui/core/Layer.h"

namespace ui {
namespace {

std::vector<Animation*>& transitions() {
    // Never deleted, so an animation destroyed during exit can still take itself off the list.
    static auto* all = new std::vector<Animation*>;
    return *all;
}

struct OwnedAnimation : QObject {
    using QObject::QObject;
    Animation animation;
};

}  // namespace

struct Animation::Run {
    platform::Duration duration;
    Step step;
    Done done;
    // Linear by default, which is what a looping run gets.
    QEasingCurve curve;
    bool loops = false;
    platform::TimePoint start = platform::clock::now();
    /// A step may stop, restart or destroy its animation; this tells the caller to leave it alone.
    bool stopped = false;
};

Animation::Animation(Kind kind) {
    if (kind == Kind::transition) {
        transitions().push_back(this);
    }
}

Animation::~Animation() {
    stop();
    std::erase(transitions(), this);
}

void Animation::start(platform::Duration duration, Step step, Done done, const QEasingCurve& curve) {
    begin({duration, std::move(step), std::move(done), curve});
}

void Animation::startLooping(platform::Duration period, Step step) {
    begin({.duration = period, .step = std::move(step), .loops = true});
}

void Animation::begin(Run run) {
    stop();
    run_ = std::make_shared<Run>(std::move(run));
    tick();
}

void Animation::stop() {
    if (const auto run = std::exchange(run_, nullptr)) {
        run->stopped = true;
        frame_.cancel();
    }
}

void Animation::finish() {
    // This copy keeps the Run and its functions alive even if the step destroys the animation.
    const auto run = run_;
    if (!run) {
        return;
    }
    run->step(1.0);
    if (!run->stopped) {
        // Stopped before done is called, so done finds the animation idle and may start it again.
        stop();
        call(run->done);
    }
}

void Animation::tick() {
    const auto run = run_;
    auto elapsed = platform::clock::now() - run->start;
    if (run->loops) {
        // Wraps round to the current period: 2.3 s into a period of 1 s is 0.3 s. The period must
        // be above zero.
        elapsed %= run->duration;
    } else if (elapsed >= run->duration) {
        finish();
        return;
    }
    // The timer is set before the step, so a step that stops the animation cancels it too, and
    // nothing here touches the animation afterwards. The last wait is cut short to end on time:
    // 145 ms into 150 ms, it is at most 5 ms.
    frame_.start(std::min(untilNextFrame(), run->duration - elapsed), [this] { tick(); });
    run->step(run->curve.valueForProgress(std::chrono::duration<double>(elapsed) / run->duration));
}

platform::Duration untilNextFrame() {
    // At 1000 ms the remainder is 8, so 8 ms are left. Exactly on a beat the result is a whole
    // interval, never zero.
    return frameInterval - platform::clock::now().time_since_epoch() % frameInterval;
}

bool Animation::finishTransitions() {
    bool any = false;
    // Finishing one may create or destroy others, so the search starts anew each time.
    for (;;) {
        const auto running = std::ranges::find_if(transitions(), &Animation::isRunning);
        if (running == transitions().end()) {
            return any;
        }
        (*running)->finish();
        any = true;
    }
}

void animate(QWidget* owner, platform::Duration duration, Animation::Step step, Animation::Done done,
             const QEasingCurve& curve) {
    // As a child of the owner it dies with it, which stops the steps before they can reach a dead
    // widget. A second call for the same widget does not replace the first; both run.
    auto* owned = new OwnedAnimation(owner);
    const auto end = [owned, done = std::move(done)] {
        // Not deleted at once, because the animation may still be in the middle of its own calls.
        owned->deleteLater();
        call(done);
    };
    owned->animation.start(duration, std::move(step), end, curve);
}

void animateGeometry(QWidget* widget, const QRect& target, platform::Duration duration,
                     Animation::Done done) {
    const auto step = [widget, from = widget->geometry(), target](double progress) {
        widget->setGeometry({mix(from.topLeft(), target.topLeft(), progress),
                             from.size() + (target.size() - from.size()) * progress});
    };
    animate(widget, duration, step, std::move(done));
}

void animateOpacity(QWidget* widget, double target, platform::Duration duration, Animation::Done done) {
    const auto step = [widget, from = layer(widget).opacity(), target](double progress) {
        layer(widget).setOpacity(mix(from, target, progress));
    };
    animate(widget, duration, step, std::move(done));
}

}  // namespace ui
