/*
 * Hands out one shared clock per file, found by its canonical path, so different spellings meet.
 */
#include "platform/capture/Playhead.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace platform {

std::shared_ptr<Playhead> Playhead::of(const std::string& path) {
    static std::mutex mutex;
    static auto* const playheads = new std::map<std::filesystem::path, std::weak_ptr<Playhead>>;
    std::error_code ignored;
    const std::lock_guard lock(mutex);
    // Held weakly: once the last user lets go, the next one gets a new playhead that starts from
    // zero.
    std::weak_ptr<Playhead>& known = (*playheads)[std::filesystem::weakly_canonical(path, ignored)];
    std::shared_ptr<Playhead> playhead = known.lock();
    if (!playhead) {
        known = playhead = std::make_shared<Playhead>();
    }
    return playhead;
}

MediaClock::duration Playhead::elapsedAt(MediaClock::time_point time) {
    const std::lock_guard lock(mutex_);
    if (!start_) {
        start_ = time;
    }
    // A time before the start counts as zero.
    return std::max(time - *start_, MediaClock::duration::zero());
}

}  // namespace platform
