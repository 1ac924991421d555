/*
 * Keeps a start and an end mark under each name and gives their difference. Marks are wall-clock
 * milliseconds with fractions, so 1000.0 and 1250.5 give 250.5. After a restart, stop() has to run
 * again before a reading, because start() leaves the old end mark in place.
 */
#include "app/Common/Timer/AppProfileTimer.h"

#include "app/Common/Log/Logger.h"
#include "platform/core/Clock.h"

namespace kx {

AppProfileTimer& AppProfileTimer::shareInstance() {
    static auto* timer = new AppProfileTimer;
    return *timer;
}

double AppProfileTimer::currentTime() {
    return std::chrono::duration<double, std::milli>(platform::clock::wallNow().time_since_epoch()).count();
}

void AppProfileTimer::start(const QString& name) {
    timers_[name].startMs = currentTime();
}

void AppProfileTimer::stop(const QString& name) {
    timers_[name].endMs = currentTime();
}

double AppProfileTimer::getElapsedTime(const QString& name) const {
    const auto timer = timers_.find(name);
    // stop() alone also creates an entry, so finding the name does not prove that both marks
    // exist.
    if (timer == timers_.end() || !timer->second.startMs || !timer->second.endMs) {
        logLine("no startTime or no endTime");
        return 0;
    }
    return *timer->second.endMs - *timer->second.startMs;
}

void AppProfileTimer::clear(const QString& name) {
    timers_.erase(name);
}

void AppProfileTimer::clearAll() {
    timers_.clear();
}

}  // namespace kx
