#include "app/Common/Log/Logger.h"

#include <atomic>
#include <cstdio>

#include "app/Common/Extension/Date.h"
#include "platform/core/Signal.h"

namespace kx {
namespace {

std::atomic<unsigned> logLevel = defaultLogLevel;

platform::Signal<const QString&>& written() {
    static auto* signal = new platform::Signal<const QString&>;
    return *signal;
}

void write(const QString& prefix, const QString& message) {
    const QString time = date::now().toString("yyyy-MM-dd HH:mm:ss.zzz ");
    // One call, so that the lines of several threads do not mix.
    const QByteArray line = (time + prefix + message + '\n').toUtf8();
    std::fwrite(line.constData(), 1, line.size(), stderr);
    written().notify(message);
}

void write(LogFlag flag, const char* word, const QString& message, SourcePlace place) {
    if ((logLevel & static_cast<unsigned>(flag)) == 0) {
        return;
    }
    const QString file = QString(place.file).section('/', -1);
    write(QString("%1 [%2:%3 %4] ").arg(word, file, QString::number(place.line), place.function), message);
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
    write({}, message);
}

void logFramed(const QString& title, const QString& detail) {
    logLine(QString("\n===================\n【%1】\n %2 \n===================").arg(title, detail));
}

platform::Subscription watchConsole(std::function<void(const QString&)> watcher) {
    return written().connect(std::move(watcher));
}

}  // namespace kx
