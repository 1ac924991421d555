// What the encoder module needs of an H.264 encoder. The capture thread calls it; encoded pictures come
// back on a thread of the encoder's own.
#pragma once

#include <functional>
#include <string>

#include "framework/ve/modules/codecs/RawVideo.h"

namespace AVE {

/// Every NAL unit has a prefix of 4 bytes: a start code, or its length.
struct EncodedFrame {
    enum class Type { other = 1, key = 3 };

    static constexpr std::size_t prefixBytes = 4;

    Type type = Type::other;
    std::int64_t timeStamp = 0;
    std::string sps;  ///< Both are empty unless this is a key frame.
    std::string pps;
    std::string payload;
};

using EncodedFrameCallback = std::function<void(EncodedFrame&)>;

class VideoEncoder {
public:
    virtual ~VideoEncoder() = default;

    /// Before the first picture.
    void RegisterEncodeCompleteCallback(EncodedFrameCallback callback) { callback_ = std::move(callback); }

    /// With `annexB` the units get start codes, else lengths.
    virtual int SetFormat(const VideoFormat& input, platform::Size output, bool annexB) = 0;
    virtual int SetConfig(int bitsPerSecond, int frameRate) = 0;

    /// Lends the block to draw the next picture into. It may stay null although the result is 0.
    virtual int GetEncodeBuffer(CMemDataBlock*& block) = 0;
    /// Takes the lent block back; one without a time stamp is ignored. Negative once the encoder has died.
    virtual int Encode(CMemDataBlock& block) = 0;

    /// Afterwards the callback is not running and is not called again.
    virtual int Flush() = 0;

protected:
    EncodedFrameCallback callback_;
};

}  // namespace AVE
