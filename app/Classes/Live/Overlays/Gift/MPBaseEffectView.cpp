/*
 * Moves a banner by three separate animations: a slide on x, a rise on y and a fade of the
 * opacity. Because each leaves the others' values alone, a banner can be pushed up while it still
 * slides in. The display time runs apart from them and only calls the job it was given; leaving is
 * up to that job.
 */
#include "app/Classes/Live/Overlays/Gift/MPBaseEffectView.h"

#include "ui/core/Calls.h"
#include "ui/core/Layer.h"

namespace kx {
namespace {

using namespace std::chrono_literals;

constexpr int restingLeft = 5;
constexpr int bannerGap = 20;
constexpr auto slideTime = 200ms;
constexpr auto riseTime = 100ms;

/// Overshoots a little, like a damped spring.
QEasingCurve spring() {
    QEasingCurve curve(QEasingCurve::OutBack);
    curve.setOvershoot(1);
    return curve;
}

}  // namespace

MPBaseEffectView::MPBaseEffectView(QWidget* parent, const QRect& frame)
    : View(parent), restingTop_(frame.top()) {
    setGeometry(frame);
    hide();
}

void MPBaseEffectView::showWithAnimate(bool animated, ui::Animation::Done completion) {
    show();
    const auto step = [this, from = x()](double progress) {
        move(ui::mix(from, restingLeft, progress), y());
    };
    slide_.start(animated ? slideTime : 0ms, step, std::move(completion), spring());
}

void MPBaseEffectView::hideWithAnimate(bool animated, ui::Animation::Done completion) {
    isLeaving_ = true;
    if (animated) {
        riseBy(height());
    }
    const auto step = [this](double progress) { ui::layer(this).setOpacity(1 - progress); };
    // The banner is hidden before the completion runs, so the caller already finds it gone.
    fade_.start(animated ? riseTime : 0ms, step, [this, completion = std::move(completion)] {
        hide();
        ui::call(completion);
    });
}

// A busy room's combos extend a banner's time many times a second. The timer is not started anew for each:
// when it fires early, it waits for what is left.
void MPBaseEffectView::startDisplayTime(platform::Job over) {
    // With 3 seconds of display, calls at 0 s and 2 s move the end to 5 s. The timer fires at 3 s,
    // finds 2 s left and waits for those.
    displayEnd_ = platform::clock::now() + displayTime;
    over_ = std::move(over);
    if (!displayTimer_.isActive()) {
        awaitDisplayEnd();
    }
}

void MPBaseEffectView::awaitDisplayEnd() {
    displayTimer_.start(displayEnd_ - platform::clock::now(), [this] {
        if (platform::clock::now() < displayEnd_) {
            awaitDisplayEnd();
        } else {
            // The job is taken out of `over_` before it is called, so it may itself start a new
            // display time without its successor being lost.
            ui::call(std::exchange(over_, {}));
        }
    });
}

void MPBaseEffectView::pushUp() {
    riseBy(height() + bannerGap);
}

void MPBaseEffectView::riseBy(int distance) {
    // The target adds up even when a rise is cut short. From 200, two pushes of 65 aim at 135 and
    // then at 70, the second starting from wherever the banner has got to.
    restingTop_ -= distance;
    rise_.start(riseTime,
                [this, from = y()](double progress) { move(x(), ui::mix(from, restingTop_, progress)); });
}

}  // namespace kx
