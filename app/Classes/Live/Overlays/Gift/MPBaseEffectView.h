// A banner of the gift area: it slides in from the left, and fades away upwards. Main thread.
#pragma once

#include <chrono>

#include "platform/core/Timer.h"
#include "ui/core/Animation.h"
#include "ui/core/View.h"

namespace kx {

class MPBaseEffectView : public ui::View {
public:
    enum class Type { gift = 1, firework = 2 };

    /// Hidden until it is shown.
    MPBaseEffectView(QWidget* parent, const QRect& frame);

    void showWithAnimate(bool animated, ui::Animation::Done completion = {});
    void hideWithAnimate(bool animated, ui::Animation::Done completion = {});
    /// Makes room for a newer banner.
    void pushUp();
    /// From the start of hideWithAnimate().
    bool isLeaving() const { return isLeaving_; }

    /// Calls `over` after the display time, in place of any earlier call.
    void startDisplayTime(platform::Job over);

    // Gifts with the same two add up in one banner.
    QString uid;
    qint64 tid = 0;

    qint64 currentCount = 0;
    qint64 totalPrice = 0;  ///< When the banner was made.
    Type type = Type::gift;
    std::chrono::seconds displayTime{3};

private:
    void riseBy(int distance);
    void awaitDisplayEnd();

    int restingTop_;
    bool isLeaving_ = false;
    platform::Timer displayTimer_;
    platform::TimePoint displayEnd_{};
    platform::Job over_;
    ui::Animation slide_;
    ui::Animation rise_;
    ui::Animation fade_;
};

}  // namespace kx
