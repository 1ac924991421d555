/*
 * Drives a framework task step by step from the test's thread and reads the framework's log back
 * as plain text. Time moves only between two drains, and startFrameworkLog() sets the paths that
 * frameworkLog() later asks for.
 */
#include "tests/support/framework/Tasks.h"

#include "framework/xplatform/common/LogFiles.h"
#include "platform/storage/Files.h"
#include "platform/storage/Settings.h"
#include "tests/support/Sandbox.h"

namespace test {

// Delayed calls follow the immediate ones of their round, so only a second round is sure to be after them.
void drain(kelu::CKELUTaskBase& task) {
    runOn(task, [] {});
    runOn(task, [] {});
}

void advance(kelu::CKELUTaskBase& task, std::chrono::milliseconds step) {
    // Work queued before the step runs at the old time; the second drain runs what the step made
    // due.
    drain(task);
    platform::clock::advance(step);
    drain(task);
}

std::filesystem::path startFrameworkLog() {
    constexpr std::uint64_t maxFileBytes = 5 << 20;
    const auto folder = scratchFolder();
    kelu::init_log(folder / "keluavlog1.txt", folder / "keluavlog2.txt", folder / "keluavlog3.txt",
                   maxFileBytes);
    kelu::set_log_level(kelu::LogLevel::debug);
    return folder;
}

std::string frameworkLog() {
    // Lines still held in memory would otherwise be absent from the files read below.
    kelu::flush_log();
    const auto paths = kelu::GetLogPaths().value();
    std::string text;
    for (const auto& path : paths) {
        text += kelu::ScrambleLog(platform::readFile(path).value_or(""),
                                  platform::settings().text("framework.logKey"));
    }
    return text;
}

}  // namespace test
