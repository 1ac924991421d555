/*
 * Passes finished lines to one process-wide sink under a mutex, so replacing the sink waits for
 * the line being written, and the sink itself must not log.
 */
#include "framework/ve/engine/base/Log.h"

#include <mutex>

namespace AVE {
namespace {

struct Destination {
    std::mutex mutex;
    CLog::Sink sink;
};

Destination& destination() {
    // Never destroyed, so threads can still log during process exit.
    static auto& instance = *new Destination;
    return instance;
}

}  // namespace

void CLog::SetSink(Sink sink) {
    const std::lock_guard lock(destination().mutex);
    destination().sink = std::move(sink);
}

void CLog::Write(Level level, const std::string& line) {
    const std::lock_guard lock(destination().mutex);
    if (destination().sink) {
        destination().sink(static_cast<int>(level), line);
    }
}

}  // namespace AVE
