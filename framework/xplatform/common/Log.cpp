/*
 * Collects log lines in memory and writes them to the files in batches. writeLogLine shapes, masks
 * and queues a line on the caller's thread; the first line in an empty buffer pushes flush_log to
 * the log task, which takes the whole buffer at once. Two mutexes keep the buffer apart from the
 * files, so threads that log need not wait for the disk. Where both are held, filesMutex is taken
 * first.
 */
#include "framework/xplatform/common/Log.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include <pthread.h>

#include "framework/xplatform/common/LogFiles.h"
#include "framework/xplatform/common/LogMask.h"
#include "framework/xplatform/common/QueueRunner.h"
#include "framework/xplatform/common/Time.h"
#include "platform/storage/Settings.h"

namespace kelu {
namespace {

constexpr std::size_t maxLineBytes = 10240;
constexpr std::size_t maxUnwrittenBytes = 8 << 20;
constexpr std::array levelNames{"important", "error", "warning", "notice", "debug"};

struct Logger {
    CKELUTaskBase task{"log"};
    std::atomic<bool> isInstalled = false;
    std::atomic<LogLevel> level = LogLevel::notice;

    std::mutex linesMutex;
    std::string unwritten;

    std::mutex filesMutex;
    std::optional<LogFiles> files;
};

Logger& logger() {
    // Never destroyed, so that code running at process exit can still log.
    static auto* const instance = new Logger;
    return *instance;
}

std::string localTime() {
    const std::time_t now = GetWallSeconds();
    std::tm parts{};
    char text[32];
    return {text, std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", ::localtime_r(&now, &parts))};
}

std::string threadName() {
    // Linux limits thread names to 16 bytes, the closing zero included.
    char name[16] = "";
    ::pthread_getname_np(::pthread_self(), name, sizeof name);
    return name;
}

}  // namespace

void init_log(const std::filesystem::path& first, const std::filesystem::path& second,
              const std::filesystem::path& third, std::uint64_t maxFileBytes) {
    // Lines still waiting belong in the files of an earlier init_log, before these are replaced.
    flush_log();
    Logger& log = logger();
    log.task.Start();
    const std::lock_guard lock(log.filesMutex);
    log.files.emplace(LogPaths{first, second, third}, maxFileBytes,
                      platform::settings().text("framework.logKey"));
    // Set last, so that no line is accepted before there are files for it.
    log.isInstalled = true;
}

void set_log_level(LogLevel level) {
    logger().level = level;
}

void flush_log() {
    Logger& log = logger();
    const auto write = [&log] {
        // Held from taking the lines until they are written; otherwise two flushes could write
        // their batches in the wrong order.
        const std::lock_guard filesLock(log.filesMutex);
        std::unique_lock linesLock(log.linesMutex);
        const std::string lines = std::exchange(log.unwritten, {});
        linesLock.unlock();
        if (log.files) {
            log.files->Write(lines);
        }
    };
    // The task has ended when the process is exiting.
    if (!CKeluQueueRunner().SyncRun(write, &log.task)) {
        // Writes on the caller's thread when the task did not run the call.
        write();
    }
}

std::optional<LogPaths> GetLogPaths() {
    Logger& log = logger();
    const std::lock_guard lock(log.filesMutex);
    return log.files ? std::optional(log.files->GetPaths()) : std::nullopt;
}

CKELUTaskBase* GetLogTask() {
    return &logger().task;
}

namespace detail {

bool isLogged(int channel, LogLevel level) {
    // Lower values are more severe: at notice (3), an error (1) passes and debug (4) does not.
    return channel == logChannel && logger().isInstalled && level <= logger().level.load();
}

void writeLogLine(LogLevel level, std::string_view tag, int line, std::string message) {
    if (message.ends_with('\n')) {
        message.pop_back();
    }
    // Cut before masking, which bounds the work on a huge message.
    message.resize(std::min(message.size(), maxLineBytes));
    std::string text =
        format("[%s][%llu][%s][%s:%u][%s:%d] %s", localTime(), kelu_gettickcount64(),
               levelNames.at(static_cast<std::size_t>(level)), threadName(), keluthread_selfid(), tag, line,
               EscapeControls(MaskSecrets(std::move(message))));
    // The prefix and escapes can lengthen the line again. One byte is left for the line break:
    // 10239 + 1 = 10240.
    text.resize(std::min(text.size(), maxLineBytes - 1));

    Logger& log = logger();
    std::unique_lock lock(log.linesMutex);
    // Later lines need no push, as the flush already under way to the task will take them along.
    const bool isFirst = log.unwritten.empty();
    // Once 8 MiB are waiting, further lines are dropped until a flush empties the buffer.
    if (log.unwritten.size() < maxUnwrittenBytes) {
        log.unwritten.append(text).push_back('\n');
    }
    lock.unlock();
    // An id of 0 means that the push was refused, so the line is flushed from here.
    if (isFirst && log.task.PushTask(flush_log) == 0) {
        flush_log();
    }
}

void writeConsoleLine(std::string message) {
    // Console lines bypass the level, the buffer and the files, but are masked and escaped like
    // the others.
    std::printf("[%s] %s\n", localTime().c_str(), EscapeControls(MaskSecrets(std::move(message))).c_str());
    std::fflush(stdout);
}

}  // namespace detail
}  // namespace kelu
