// The one time line of captured sound and pictures, in Ticks. Any thread.
//
// Sound leads: each captured block is a tick, and a picture's time may run at most one tick ahead of it.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

#include "platform/media/SampleBuffer.h"

namespace AVE {

class CCaptureClock {
public:
    /// The time of a picture taken `elapsed` after the one before; `first` joins it to the sound anew, at
    /// the moment at which it was `taken` if that is known, else at the end of the last block.
    std::int64_t GetTime(std::int64_t elapsed, bool first,
                         std::optional<platform::MediaClock::time_point> taken = std::nullopt);

    /// A block of sound of length `step`, whose first sample was recorded at `recorded`, has been
    /// captured. Returns the time of that sample. The first block after a silence joins the pictures'
    /// time line at its own moment, if the last picture's is known, else at that picture's time.
    std::int64_t Tick(std::int64_t step, platform::MediaClock::time_point recorded);
    void StopTicking();

private:
    // The encoders read a time of 0 as "not filled".
    static constexpr std::int64_t origin = 10'000'000;

    std::mutex mutex_;
    std::int64_t current_ = origin;
    std::int64_t tickTime_ = origin;
    std::int64_t tickStep_ = 0;                    ///< 0 while no sound ticks.
    platform::MediaClock::time_point tickMoment_;  ///< When the sound stood at tickTime_.
    std::int64_t soundEnd_ = origin;               ///< Where the sound stopped; it never starts before.
    /// When the latest picture, the one at current_, was taken, if that is known.
    std::optional<platform::MediaClock::time_point> lastPictureTaken_;
};

}  // namespace AVE
