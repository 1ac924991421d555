// What the decoder module needs of an H.264 decoder. The de-jitter thread calls it; pictures come back
// on a thread of the decoder's own.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "framework/ve/modules/codecs/H264Parser.h"
#include "framework/ve/modules/codecs/RawVideo.h"

namespace AVE {

/// Its planes are valid during the callback.
struct VideoFrame {
    VideoFormat format;
    Planes planes{};
    platform::PixelBufferPtr nativeHandle;  ///< The picture's pixel buffer, if it lives in one.
};

using DecodedFrameCallback = std::function<void(const VideoFrame&)>;

class VideoDecoder {
public:
    virtual ~VideoDecoder() = default;

    /// Before the first access unit.
    void RegisterDecodeCompleteCallback(DecodedFrameCallback callback) { callback_ = std::move(callback); }

    virtual bool IsHardware() const = 0;

    // Both are negative for a failure.
    /// Takes bare NAL units.
    virtual int ConfigureDecoder(const std::string& sps, const std::string& pps) = 0;
    /// `units` are those of the access unit that are not parameter sets.
    virtual int Decode(const CMemDataBlock& accessUnit, std::span<const H264Nalu> units) = 0;

    /// Afterwards the callback is not running and is not called again.
    virtual int Flush() = 0;

protected:
    DecodedFrameCallback callback_;
};

}  // namespace AVE
