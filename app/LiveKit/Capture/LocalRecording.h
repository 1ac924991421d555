// Records the filtered picture and the microphone into a movie file for as long as it lives. Processing
// queue.
#pragma once

#include <filesystem>

#include "app/LiveKit/Configuration/JXLiveVideoConfiguration.h"
#include "platform/capture/Microphone.h"
#include "platform/codec/MovieWriter.h"

namespace kx {

class LocalRecording {
public:
    LocalRecording(const std::filesystem::path& file, const JXLiveVideoConfiguration& configuration);

    /// `time` is the moment that the picture shows.
    void append(platform::PixelBufferPtr picture, platform::MediaClock::time_point time);

private:
    std::unique_ptr<platform::MovieWriter> movieWriter_;
    platform::Microphone microphone_;
};

}  // namespace kx
