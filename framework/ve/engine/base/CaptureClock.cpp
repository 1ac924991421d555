#include "framework/ve/engine/base/CaptureClock.h"

#include <algorithm>
#include <chrono>

#include "framework/ve/engine/base/Log.h"
#include "framework/ve/engine/base/MemDataBlock.h"

namespace AVE {
namespace {

// A picture is never put further back than this before the sound's present.
constexpr std::int64_t longestLookBack = Ticks(std::chrono::milliseconds{500}).count();

}  // namespace

std::int64_t CCaptureClock::GetTime(std::int64_t elapsed, bool first,
                                    std::optional<platform::MediaClock::time_point> taken) {
    const std::lock_guard lock(mutex_);
    if (elapsed < 0) {
        CLog::RT("[Warning] tElapsed < 0 \n");
    }
    if (first || elapsed < 0) {
        CLog::RT("[Info] CaptureClock -- get first frame time: %f, %f\n", static_cast<double>(tickTime_),
                 static_cast<double>(current_));
        // The picture's own moment, which a block of sound is far too coarse to stand for. It may lie well
        // before the sound's present: by the way through the camera, and as far as a block of sound runs
        // ahead of its delivery.
        const std::int64_t sinceTick =
            taken && tickStep_ != 0 ? std::chrono::duration_cast<Ticks>(*taken - tickMoment_).count() : 0;
        current_ = std::max(tickTime_ + std::clamp(sinceTick, -longestLookBack, tickStep_), current_);
    } else {
        current_ += elapsed;
    }
    if (tickStep_ == 0) {
        tickTime_ = current_;
    }
    lastPictureTaken_ = taken;
    return std::min(current_, tickTime_ + tickStep_);
}

std::int64_t CCaptureClock::Tick(std::int64_t step, platform::MediaClock::time_point recorded) {
    const std::lock_guard lock(mutex_);
    if (tickStep_ == 0 && lastPictureTaken_) {
        // The pictures went on alone, so the sound joins them: a block comes long after the picture
        // before it, or a little before, as far as the camera lags.
        const std::int64_t sincePicture =
            std::chrono::duration_cast<Ticks>(recorded - *lastPictureTaken_).count();
        tickTime_ = std::max(current_ + std::max(sincePicture, -longestLookBack), soundEnd_);
    }
    tickStep_ = step;
    tickTime_ += step;
    tickMoment_ = recorded + std::chrono::duration_cast<platform::MediaClock::duration>(Ticks(step));
    return tickTime_ - step;
}

void CCaptureClock::StopTicking() {
    const std::lock_guard lock(mutex_);
    tickStep_ = 0;
    soundEnd_ = std::max(soundEnd_, tickTime_);
}

}  // namespace AVE
