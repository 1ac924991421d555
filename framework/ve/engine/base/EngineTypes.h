// The values and callbacks that cross the engine's facade.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace AVE {

/// The stage at which a publish ended.
enum class PublishEndDetail {
    unknown = -1,
    noError = 0,
    server = 1,  ///< The TCP connection could not be made.
    handshake = 2,
    app = 3,
    createStream = 4,
    publishBadName = 5,
    serverDisconnect = 6,
};

/// Totals since sending started. But for `vcc` they count what has gone to the network.
struct PublishStat {
    std::uint32_t fc = 0;   ///< All frames.
    std::uint32_t afc = 0;  ///< Audio frames.
    std::uint32_t vfc = 0;  ///< Video frames.
    std::uint32_t vcc = 0;  ///< Video frames encoded, whether sent or dropped.
    double tb = 0;          ///< All bytes.
    double ab = 0;          ///< Audio bytes.
    double vb = 0;          ///< Video bytes.
};

/// Totals since a play channel started.
struct PlayoutStatus {
    static constexpr int jitterBucketMs = 25;

    /// Packets by how far their spacing on arrival was from that of their time stamps.
    std::array<std::uint32_t, 20> jitter{};
    std::uint32_t breakCnt = 0;  ///< How often the sound ran dry.
    std::uint32_t totalCnt = 0;  ///< Blocks of 20 ms since the first packet.
    std::uint32_t audioFrames = 0;
    std::uint32_t audioBytes = 0;
    std::uint32_t videoFrames = 0;
    std::uint32_t videoBytes = 0;
};

struct NetworkStat {
    int rtt = 0;
    int updateState = 0;
    int upBandWidth = 0;
    int upDelay = 0;
    int rcVideoFps = 0;
    int rcVideoBps = 0;
};

/// The app's own processing of each captured mono block, on the capture thread.
using AudioPrepFunction =
    std::function<void(const std::int16_t* input, int sampleCount, int sampleRate, std::int16_t* output)>;

/// Takes BGRA pictures in place of a view, on a thread of the engine. Channel -1 is the local picture.
using VideoDataCallback = std::function<void(std::span<const std::uint8_t> pixels, int channel, int width,
                                             int height, const std::array<int, 4>& strides)>;

/// Supplies sound to mix into the published stream; called on the capture thread.
class AuxCallback {
public:
    /// `length` comes as the bytes of 20 ms in the format reported last, and leaves as the bytes written.
    /// 16000, 32000, 44100 or 48000 Hz; 1 or 2 channels; 16 bits.
    virtual void OnAuxCallback(std::uint8_t* buffer, int& length, int& sampleRate, int& channels,
                               int& bitsPerSample) = 0;

protected:
    ~AuxCallback() = default;
};

/// Takes the sum of the captured and the played sound, 20 ms at a time, on the play-out thread.
class AudioRecordCallback {
public:
    virtual void OnAudioRecordCallback(const std::uint8_t* data, int length, int sampleRate, int channels,
                                       int bitsPerSample) = 0;

protected:
    ~AudioRecordCallback() = default;
};

}  // namespace AVE
