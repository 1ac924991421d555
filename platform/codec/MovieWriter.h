// Compresses pictures (H.264 Baseline 4.1) and sound (AAC) into a QuickTime movie. The media data is in the
// file as soon as it is compressed; the index follows at the end.
//
// One thread at a time may append pictures or finish, while another appends sound.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/codec/AacEncoder.h"
#include "platform/codec/H264Encoder.h"

namespace platform {

class MovieWriter {
public:
    struct Options {
        std::filesystem::path file;  ///< It is replaced.
        Size size;
        H264Rate rate;
        std::optional<AudioFormat> sound = std::nullopt;
        int soundBitsPerSecond = 64'000;
    };

    /// Null if the file cannot be written or a codec refuses.
    static std::unique_ptr<MovieWriter> create(const Options& options);
    /// Finishes the movie.
    ~MovieWriter();

    /// The movie starts at the time of its first picture. False once the writer has failed or finished.
    bool appendPicture(PixelBufferPtr picture, std::chrono::milliseconds time, bool forceKeyFrame = false);
    /// Continuous sound, whose first sample was recorded at `time` on the pictures' time line; what comes
    /// before the first picture is left out.
    void appendSound(std::span<const std::int16_t> samples, MediaClock::duration time);

    /// Waits for the pending pictures. Returns whether the file is now a whole movie.
    bool finish();

private:
    class File;

    MovieWriter() = default;

    /// With the mutex held.
    void writeSound(const std::vector<AacEncoder::Packet>& packets);

    std::mutex mutex_;            ///< Guards the next two.
    std::unique_ptr<File> file_;  ///< Null after a failure, and when finished.
    std::unique_ptr<AacEncoder> soundEncoder_;
    std::unique_ptr<H264Encoder> pictureEncoder_;
};

}  // namespace platform
