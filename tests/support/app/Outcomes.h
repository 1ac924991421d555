// Notes which callbacks of a request ran, and with what.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "app/Network/Api/Client/Callbacks.h"
#include "platform/core/MainQueue.h"
#include "tests/support/Wait.h"

namespace test {

template <typename Reply = kx::ApiReply>
class Outcomes {
public:
    kx::Callbacks<Reply> callbacks() {
        return {.owner = lifetime_,
                .success = [this](const Reply& value) { note("success", reply, value); },
                .error = [this](const Reply& value) { note("error", reply, value); },
                .failure = [this](const kx::RequestFailure& value) { note("failure", failure, value); }};
    }

    /// Waits for a callback, and returns the names of all that ran since the last call.
    std::string await() {
        EXPECT_TRUE(waitUntil([this] { return !names.empty(); }));
        settle();
        return std::exchange(names, {});
    }

    std::string names;
    Reply reply;
    kx::RequestFailure failure;

private:
    template <typename T>
    void note(const char* name, T& last, const T& value) {
        EXPECT_TRUE(platform::mainQueue().isCurrent());
        names += (names.empty() ? "" : " ") + std::string(name);
        last = value;
    }

    platform::Lifetime lifetime_;
};

}  // namespace test
