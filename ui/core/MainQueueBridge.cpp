#include "ui/core/MainQueueBridge.h"

#include <algorithm>

#include "platform/core/MainQueue.h"

namespace ui {

using namespace std::chrono_literals;

MainQueueBridge::MainQueueBridge() {
    deadline_.setSingleShot(true);
    deadline_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline_, &QTimer::timeout, &deadline_, [this] { run(); });
    onWake_ = platform::mainQueue().onWake([this] { wake(); });
    wake();
}

// Any thread. The wake is the timer's own slot, called by name: a functor made here would reach the main
// thread only through Qt's event queue, whose lock the thread sanitizer cannot see.
void MainQueueBridge::wake() {
    if (!wakePosted_.exchange(true)) {
        QMetaObject::invokeMethod(&deadline_, "start", Qt::QueuedConnection, Q_ARG(int, 0));
    }
}

void MainQueueBridge::run() {
    // Cleared before the jobs run, so that one posted meanwhile wakes the loop again.
    wakePosted_ = false;
    platform::mainQueue().runPending();
    if (const auto next = platform::mainQueue().nextDeadline()) {
        // QTimer counts milliseconds in an int, so a distant deadline is approached in stages.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - platform::clock::now());
        deadline_.start(std::clamp<std::chrono::milliseconds>(wait, 0ms, 1h));
    } else {
        deadline_.stop();
    }
}

}  // namespace ui
