// Collects what the app writes to its console while it lives. Any thread.
#pragma once

#include <mutex>
#include <string>

#include "platform/core/Subscription.h"

namespace test {

class ConsoleCapture {
public:
    ConsoleCapture();

    /// Every message so far, each ended by a line break.
    std::string text() const;

private:
    mutable std::mutex mutex_;
    std::string text_;
    platform::Subscription subscription_;
};

}  // namespace test
