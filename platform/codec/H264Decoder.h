// An H.264 decompression session.
//
// One thread at a time may use it. Pictures arrive on the session's own thread. The calls wait for that
// thread at times, so the handler must neither use the session nor take a lock that is held around them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/codec/CodecQueue.h"
#include "platform/codec/CodecStatus.h"
#include "platform/media/PixelBuffer.h"

namespace platform {

class H264Decoder {
public:
    /// The picture is null unless the status is ok. It may be kept, but not written to.
    using Handler = std::function<void(CodecStatus, const PixelBufferPtr& picture, std::int64_t timestamp)>;

    /// Whether the two look like an SPS and a PPS. Both are bare NAL units, here and in create().
    static CodecStatus checkParameterSets(std::string_view sps, std::string_view pps);

    static Created<H264Decoder> create(std::string_view sps, std::string_view pps, PixelFormat output,
                                       Handler handler);

    /// Waits for the access units that are still pending.
    ~H264Decoder();

    /// Takes the NAL units of one picture, each behind its length in 4 bytes, big-endian. Lengths that do
    /// not add up are refused at once; other damage is reported to the handler.
    CodecStatus decode(std::string_view accessUnit, std::int64_t timestamp = 0);

    /// Returns once every pending access unit has been decoded.
    void completeFrames();

private:
    struct Codec;

    explicit H264Decoder(std::unique_ptr<Codec> codec);

    std::unique_ptr<Codec> codec_;
    CodecQueue queue_{"h264-decoder"};
};

}  // namespace platform
