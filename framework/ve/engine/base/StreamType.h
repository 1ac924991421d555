// The format of the media on a connector. A plain value.
#pragma once

#include <array>
#include <string>
#include <utility>

namespace AVE {

enum class CodecId {
    none = 0,
    pcm = 4097,  ///< Signed 16-bit, interleaved.
    i420 = 8193,
    rgb24 = 8194,
    bgra = 8195,
    rgba = 8196,
    argb = 8197,
    yuy2 = 8198,
    nv12 = 8199,
    nv21 = 8200,
    h264AnnexB = 8201,          ///< With start codes.
    h264LengthPrefixed = 8202,  ///< With 4-byte big-endian lengths.
};

class CStreamType {
public:
    struct Video {
        CodecId codec = CodecId::none;
        int width = 0;
        int height = 0;
        std::array<int, 4> strides{};
        int planeCount = 0;

        bool operator==(const Video&) const = default;
    };

    struct Audio {
        CodecId codec = CodecId::none;
        int sampleRate = 0;
        int channels = 0;
        int samplesPerFrame = 0;
        std::string extra;
    };

    CStreamType() = default;
    explicit CStreamType(const Video& video) : video_(video) {}

    void SetVideo(const Video& video) { *this = CStreamType(video); }
    void SetAudio(Audio audio) {
        video_ = {};
        audio_ = std::move(audio);
    }

    /// The kind that was not set has the codec `none`.
    const Video& GetVideo() const { return video_; }
    const Audio& GetAudio() const { return audio_; }

private:
    Video video_;
    Audio audio_;
};

}  // namespace AVE
