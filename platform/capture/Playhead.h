// Where a looping file stands. All who play one file share its playhead, which keeps picture and sound in
// step. It starts when it is first read. Any thread.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/media/SampleBuffer.h"

namespace platform {

class Playhead {
public:
    static std::shared_ptr<Playhead> of(const std::string& path);

    /// The time played so far, over all rounds.
    MediaClock::duration elapsedAt(MediaClock::time_point time);

private:
    std::mutex mutex_;
    std::optional<MediaClock::time_point> start_;
};

}  // namespace platform
