// Lets Qt's event loop drive platform::mainQueue() for as long as it lives. Main thread.
#pragma once

#include <QTimer>
#include <atomic>

#include "platform/core/Subscription.h"

namespace ui {

class MainQueueBridge {
public:
    MainQueueBridge();

private:
    void wake();
    void run();

    QTimer deadline_;
    std::atomic<bool> wakePosted_ = false;
    platform::Subscription onWake_;
};

}  // namespace ui
