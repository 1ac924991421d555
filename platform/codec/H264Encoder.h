// An H.264 compression session: one slice to a picture, no B-frames, one sample out for each picture in,
// unless a data-rate limit leaves the picture out.
//
// One thread at a time may use it. Samples arrive in order on the session's own thread. The calls wait for
// that thread at times, so the handler must neither use the session nor take a lock that is held around them.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/codec/CodecQueue.h"
#include "platform/codec/CodecStatus.h"
#include "platform/media/PixelBufferPool.h"

namespace platform {

/// Baseline uses CAVLC, Main CABAC. The level follows from the picture, unless it is named.
enum class H264Profile { baseline, baselineLevel41, main };

/// A ceiling on the bytes that the pictures of any stretch of time take, key frames and parameter sets
/// included. A stretch is measured by the pictures' time stamps, from one picture to just before the
/// picture `window` later.
struct H264DataRateLimit {
    std::int64_t bytes = 0;  ///< 0 sets no ceiling.
    std::chrono::nanoseconds window{std::chrono::seconds(1)};
    /// What one unit of the time stamps given to encode() stands for.
    std::chrono::nanoseconds timeStampUnit{std::chrono::milliseconds(1)};

    bool operator==(const H264DataRateLimit&) const = default;
};

struct H264Rate {
    int bitsPerSecond = 400'000;
    int frameRate = 15;
    /// The most pictures from one key frame to the next; 0 leaves key frames to the caller.
    int keyFrameInterval = 0;
    /// A changed ceiling holds for the stretches that begin with the next picture. A picture that would
    /// break it is left out and answered with frameDropped, and a key frame asked for comes with the next
    /// picture that fits. If the picture was encoded already, those after it refer to it, so they are left
    /// out too until a key frame fits.
    H264DataRateLimit dataRateLimit;
};

struct H264Sample {
    std::string data;  ///< The slice's NAL unit, behind its length in 4 bytes, big-endian.
    std::string sps;   ///< Bare NAL units, with every key frame.
    std::string pps;
    bool isKeyFrame = false;
    std::int64_t timestamp = 0;  ///< As given to encode().
};

class H264Encoder {
public:
    /// Unless the status is ok, the sample holds only its time stamp.
    using Handler = std::function<void(CodecStatus, const H264Sample&)>;

    /// Odd sides are rounded down.
    static Created<H264Encoder> create(Size size, Handler handler);

    /// Delivers what is still pending.
    ~H264Encoder();

    /// Before prepare(); the default is Baseline.
    CodecStatus setProfile(H264Profile profile);

    /// At any time; it holds from the next picture on, and causes no key frame.
    CodecStatus setRate(const H264Rate& rate);

    /// Opens the codec, which the first picture otherwise does.
    CodecStatus prepare();

    /// A buffer from the session's pool to draw the next picture into; null on failure.
    PixelBufferPtr createPixelBuffer(PixelFormat format, Size size);

    /// Takes a picture of any format and size, which must not be written to afterwards. The time stamp is
    /// only handed through. The handler is called once for each picture that was answered with ok.
    CodecStatus encode(PixelBufferPtr picture, std::int64_t timestamp, bool forceKeyFrame = false);

    /// Returns once every pending picture has been delivered.
    void completeFrames();

private:
    class Codec;

    H264Encoder(Size size, Handler handler);

    Handler handler_;
    H264Profile profile_ = H264Profile::baseline;
    H264Rate rate_;
    bool prepared_ = false;
    PixelBufferPool pool_;
    std::unique_ptr<Codec> codec_;
    CodecQueue queue_{"h264-encoder"};
};

}  // namespace platform
