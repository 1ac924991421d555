/*
 * Writes log messages to stderr and hands each one to the watchers of the console. The levelled
 * functions go through write(), which tests the level and adds the place in the source; the plain
 * ones go straight to writeLine(). That function writes its text unchanged, so each caller must
 * pass it through escaped() first. The level and the signal are shared by the whole process.
 */
#include "app/Common/Log/Logger.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "app/Common/Extension/Date.h"
#include "platform/core/Signal.h"

namespace kx {
namespace {

// Atomic because one thread may change the level while others are logging.
std::atomic<unsigned> logLevel = defaultLogLevel;

// Created on first use and never deleted, so that code that logs while static objects are being
// destroyed still finds it.
platform::Signal<const QString&>& written() {
    static auto* signal = new platform::Signal<const QString&>;
    return *signal;
}

bool isControl(char16_t character) {
    constexpr char16_t lastC0 = 0x1F;
    constexpr char16_t del = 0x7F;
    constexpr char16_t lastC1 = 0x9F;
    constexpr char16_t lineSeparator = 0x2028;
    constexpr char16_t paragraphSeparator = 0x2029;
    return character <= lastC0 || (character >= del && character <= lastC1) || character == lineSeparator ||
           character == paragraphSeparator;
}

/// `text` as one line: messages carry what servers and users wrote, and a line break or a terminal's
/// control sequence in it must not start a line of their choosing or rewrite the console.
QString escaped(const QString& text) {
    // A text without control characters, the usual case, is returned without building a new one.
    if (std::ranges::none_of(text, [](QChar character) { return isControl(character.unicode()); })) {
        return text;
    }
    QString result;
    result.reserve(text.size() + 8);
    for (const QChar character : text) {
        const char16_t code = character.unicode();
        if (!isControl(code)) {
            result += character;
        } else if (code == '\n') {
            result += "\\n";
        } else if (code == '\r') {
            result += "\\r";
        } else if (code == '\t') {
            result += "\\t";
        } else {
            result += QString(code < 0x100 ? "\\x%1" : "\\u%1")
                          .arg(static_cast<unsigned>(code), code < 0x100 ? 2 : 4, 16, QChar('0'));
        }
    }
    return result;
}

/// `text` is written as it is.
void writeLine(const QString& prefix, const QString& text) {
    const QString time = date::now().toString("yyyy-MM-dd HH:mm:ss.zzz ");
    // One call, so that the lines of several threads do not mix.
    const QByteArray line = (time + prefix + text + '\n').toUtf8();
    std::fwrite(line.constData(), 1, line.size(), stderr);
    // Watchers get the message alone, without time, level or place. They run before the logging
    // call returns, so a slow one holds up the thread that logs.
    written().notify(text);
}

void write(LogFlag flag, const char* word, const QString& message, SourcePlace place) {
    // Each flag is one bit of the level: with 7, information (4) passes, but debug gives 7 & 8 = 0
    // and is dropped before any text is built.
    if ((logLevel & static_cast<unsigned>(flag)) == 0) {
        return;
    }
    const QString file = QString(place.file).section('/', -1);
    // One arg() call fills all four places at once, so a "%1" inside a value is not taken for a
    // placeholder.
    writeLine(QString("%1 [%2:%3 %4] ").arg(word, file, QString::number(place.line), place.function),
              escaped(message));
}

}  // namespace

void setLogLevel(unsigned level) {
    logLevel = level;
}

void logError(const QString& message, SourcePlace place) {
    write(LogFlag::error, "error", message, place);
}

void logWarning(const QString& message, SourcePlace place) {
    write(LogFlag::warning, "warning", message, place);
}

void logInfo(const QString& message, SourcePlace place) {
    write(LogFlag::info, "info", message, place);
}

void logDebug(const QString& message, SourcePlace place) {
    write(LogFlag::debug, "debug", message, place);
}

void logLine(const QString& message) {
    writeLine({}, escaped(message));
}

void logFramed(const QString& title, const QString& detail) {
    // The empty first line puts the upper rule on a line of its own, below the time stamp. Title
    // and detail are escaped in logLines().
    logLines({"", "===================", "【" + title + "】", " " + detail + " ", "==================="});
}

void logLines(const QStringList& lines) {
    QStringList escapedLines;
    for (const QString& line : lines) {
        // Escaping has to come before joining, or the breaks between the lines would be escaped as
        // well.
        escapedLines << escaped(line);
    }
    writeLine({}, escapedLines.join('\n'));
}

platform::Subscription watchConsole(std::function<void(const QString&)> watcher) {
    return written().connect(std::move(watcher));
}

}  // namespace kx
