// A thread that takes steps in real time, without drift, for as long as the object lives.
#pragma once

#include <functional>
#include <string>
#include <thread>

#include "platform/media/SampleBuffer.h"

namespace platform {

class PacedThread {
public:
    /// Is told when it was due, and returns the time from then to the next step.
    using Step = std::function<MediaClock::duration(MediaClock::time_point due)>;

    /// The first step is due at once. Late steps are made up for, unless they are later than `patience`:
    /// then those are skipped, and the next is due at the first moment of the rhythm that is still ahead.
    PacedThread(std::string name, MediaClock::duration patience, Step step);

    /// Waits for a running step, unless it is called from that step.
    ~PacedThread();

private:
    std::jthread thread_;
};

/// The time that `count` events take at `ratePerSecond`.
constexpr MediaClock::duration durationOf(std::int64_t count, int ratePerSecond) {
    return MediaClock::duration(std::chrono::seconds(count)) / ratePerSecond;
}

}  // namespace platform
