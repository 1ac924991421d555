// The sound of a media file as an endless stream that follows the file's playhead. One thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/capture/MediaInput.h"
#include "platform/capture/Playhead.h"

namespace platform {

class SoundFile {
public:
    SoundFile(std::unique_ptr<MediaInput> input, const std::string& path, AudioFormat format);

    /// Fills a silent block with what plays from `time` on.
    void read(std::span<std::int16_t> samples, MediaClock::time_point time);

private:
    std::int64_t framesIn(MediaClock::duration time) const;
    void rewindTo(std::int64_t frame);
    void take(std::span<std::int16_t> samples);

    std::unique_ptr<MediaInput> input_;
    std::shared_ptr<Playhead> playhead_;
    const AudioFormat format_;
    const std::int64_t framesPerRound_;
    ffmpeg::SoundConverter converter_;
    std::vector<std::int16_t> decoded_;
    /// The frame that plays next, counted over all rounds; nothing before the first read.
    std::optional<std::int64_t> cursor_;
};

}  // namespace platform
