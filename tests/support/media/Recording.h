// A media file as ffprobe and ffmpeg see it: a judge that shares no code with what wrote the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/media/SampleBuffer.h"

namespace test {

struct Recording {
    struct Packet {
        double seconds = 0;  ///< The presentation time.
        int bytes = 0;
        bool isKeyFrame = false;
    };

    struct Track {
        std::string codec;    ///< "h264", "aac"; empty if the file has no such track.
        std::string profile;  ///< "Constrained Baseline", "Main", "LC"
        std::vector<Packet> packets;

        /// From the first packet to the last.
        double seconds() const;
        double packetsPerSecond() const;
        double bitsPerSecond() const;
        /// The most bytes that the packets from any moment to just before `seconds` later hold.
        int largestBytesWithin(double seconds) const;
    };

    /// Throws std::runtime_error if the file is unreadable, as do picture() and sound().
    explicit Recording(std::filesystem::path file);

    /// Decodes everything, and gives the decoders' complaints: empty for a sound file.
    std::string decodeErrors() const;

    /// BGRA, by the number of the decoded frame; null beyond the last.
    platform::PixelBufferPtr picture(int index) const;

    /// The mean brightness (0 to 255) of every decoded frame.
    std::vector<int> brightnesses() const;

    /// All of it, converted to `format`.
    std::vector<std::int16_t> sound(platform::AudioFormat format = {44100, 1}) const;

    std::filesystem::path file;
    Track video;
    platform::Size size;
    Track audio;
    platform::AudioFormat audioFormat{0, 0};
    /// The container's tags, such as an FLV file's onMetaData.
    std::map<std::string, std::string> metadata;
};

}  // namespace test
