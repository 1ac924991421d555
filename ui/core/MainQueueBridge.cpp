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

void MainQueueBridge::wake() {
    if (!wakePosted_.exchange(true)) {
        QMetaObject::invokeMethod(
            &deadline_,
            [this] {
                wakePosted_ = false;
                run();
            },
            Qt::QueuedConnection);
    }
}

void MainQueueBridge::run() {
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
