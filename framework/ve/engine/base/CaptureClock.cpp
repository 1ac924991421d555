#include "framework/ve/engine/base/CaptureClock.h"

#include <algorithm>

#include "framework/ve/engine/base/Log.h"

namespace AVE {

std::int64_t CCaptureClock::GetTime(std::int64_t elapsed, bool first) {
    const std::lock_guard lock(mutex_);
    if (elapsed < 0) {
        CLog::RT("[Warning] tElapsed < 0 \n");
    }
    if (first || elapsed < 0) {
        CLog::RT("[Info] CaptureClock -- get first frame time: %f, %f\n", static_cast<double>(tickTime_),
                 static_cast<double>(current_));
        current_ = std::max(tickTime_, current_);
    } else {
        current_ += elapsed;
    }
    if (tickStep_ == 0) {
        tickTime_ = current_;
    }
    return std::min(current_, tickTime_ + tickStep_);
}

std::int64_t CCaptureClock::Tick(std::int64_t step) {
    const std::lock_guard lock(mutex_);
    tickStep_ = step;
    tickTime_ += step;
    return tickTime_ - step;
}

void CCaptureClock::StopTicking() {
    const std::lock_guard lock(mutex_);
    tickStep_ = 0;
}

}  // namespace AVE
