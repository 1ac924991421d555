// Driving the framework's tasks and reading its log from a test's main thread.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <type_traits>

#include "framework/xplatform/common/QueueRunner.h"

namespace test {

/// Runs `function` on a started task and returns its result.
template <typename Function>
auto runOn(kelu::CKELUTaskBase& task, Function function) {
    if constexpr (std::is_void_v<decltype(function())>) {
        kelu::CKeluQueueRunner().SyncRun(function, &task);
    } else {
        std::optional<decltype(function())> result;
        runOn(task, [&] { result.emplace(function()); });
        return std::move(result).value();
    }
}

/// Returns once the task has run what was queued and what was due.
void drain(kelu::CKELUTaskBase& task);

/// Drains the task, moves the clock, and drains it again.
void advance(kelu::CKELUTaskBase& task, std::chrono::milliseconds step);

/// Sends the framework's log, at debug level, to a new folder and returns that.
std::filesystem::path startFrameworkLog();

/// All that the current log files hold, unscrambled.
std::string frameworkLog();

}  // namespace test
