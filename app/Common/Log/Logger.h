// The app's console: levelled lines with their place in the source, and plain lines. Any thread.
//
// The control characters and line breaks of a message are written as escapes ("\n", "\x1b"), since much of
// what is logged comes from servers: only the app's own frames of several lines (logFramed, logLines) break
// a message across lines.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "platform/core/Subscription.h"

namespace kx {

/// A log level is a sum of these.
enum class LogFlag : unsigned { error = 1, warning = 2, info = 4, debug = 8 };

/// Errors, warnings and information.
constexpr unsigned defaultLogLevel = 7;

/// As a default argument, the place of the call.
struct SourcePlace {
    explicit SourcePlace(const char* inFile = __builtin_FILE(), const char* inFunction = __builtin_FUNCTION(),
                         int atLine = __builtin_LINE())
        : file(inFile), function(inFunction), line(atLine) {}

    const char* file;
    const char* function;
    int line;
};

void setLogLevel(unsigned level);

void logError(const QString& message, SourcePlace place = SourcePlace());
void logWarning(const QString& message, SourcePlace place = SourcePlace());
void logInfo(const QString& message, SourcePlace place = SourcePlace());
void logDebug(const QString& message, SourcePlace place = SourcePlace());

/// Written whatever the level.
void logLine(const QString& message);

/// A line that stands out between two rules, for a request that went wrong.
void logFramed(const QString& title, const QString& detail);

/// Written whatever the level, as one message of several lines: the breaks between them stay, those within
/// a line are escaped as in any message.
void logLines(const QStringList& lines);

/// `watcher` gets each message as it is written, on the thread that wrote it.
[[nodiscard]] platform::Subscription watchConsole(std::function<void(const QString& message)> watcher);

}  // namespace kx
