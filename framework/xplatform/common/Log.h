// The framework's log. Any thread; the files are written on the task "log".
//
//     constexpr char tag[] = "HttpCenter";
//     KELU_NOTICE(tag, "started req: %d, url: %s", seq, url);
//
// Formats are those of Format.h. Every message passes through MaskSecrets and EscapeControls
// (LogMask.h), so that no line holds a secret or a line break of outside text. Until init_log, lines go
// nowhere.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "framework/xplatform/common/Format.h"

#define KELU_LOG(level, tag, ...) ::kelu::syslog_ex(::kelu::logChannel, level, tag, __LINE__, __VA_ARGS__)
#define KELU_ERROR(tag, ...) KELU_LOG(::kelu::LogLevel::error, tag, __VA_ARGS__)
#define KELU_WARNING(tag, ...) KELU_LOG(::kelu::LogLevel::warning, tag, __VA_ARGS__)
#define KELU_NOTICE(tag, ...) KELU_LOG(::kelu::LogLevel::notice, tag, __VA_ARGS__)
#define KELU_DEBUG(tag, ...) KELU_LOG(::kelu::LogLevel::debug, tag, __VA_ARGS__)

namespace kelu {

class CKELUTaskBase;

enum class LogLevel { important = 0, error = 1, warning = 2, notice = 3, debug = 4 };

/// The one channel there is: the log files.
constexpr int logChannel = 1;

using LogPaths = std::array<std::filesystem::path, 3>;

/// Appends to the first file and goes round the three whenever one is full. Starts the task "log".
void init_log(const std::filesystem::path& first, const std::filesystem::path& second,
              const std::filesystem::path& third, std::uint64_t maxFileBytes);
/// Lines above this level are dropped; notice at first.
void set_log_level(LogLevel level);
/// Waits until the lines logged so far are in the files.
void flush_log();

/// Nothing before init_log.
std::optional<LogPaths> GetLogPaths();
/// A call on this task sees files that do not change under it.
CKELUTaskBase* GetLogTask();

namespace detail {

bool isLogged(int channel, LogLevel level);
void writeLogLine(LogLevel level, std::string_view tag, int line, std::string message);
void writeConsoleLine(std::string message);

}  // namespace detail

template <typename... Args>
void syslog_ex(int channel, LogLevel level, std::string_view tag, int line, FormatText<Args...> text,
               const Args&... args) {
    if (detail::isLogged(channel, level)) {
        detail::writeLogLine(level, tag, line, kelu::format<Args...>(text, args...));
    }
}

/// One line on the console, after the local date and time.
template <typename... Args>
void verbose_output(FormatText<Args...> text, const Args&... args) {
    detail::writeConsoleLine(kelu::format<Args...>(text, args...));
}

}  // namespace kelu
