// An H.264 encoder. Any thread may call it; frames arrive on a thread of the encoder's own.
#pragma once

#include <cstdint>
#include <memory>

#include "app/LiveKit/Objects/JXFrame.h"

namespace kx {

class JXVideoEncoding;

class JXVideoEncodingDelegate {
public:
    /// Once for each NAL unit. It must not call the encoder, which may be waiting for it.
    virtual void videoEncoderVideoFrame(JXVideoEncoding& encoder, std::unique_ptr<JXVideoFrame> frame) = 0;

protected:
    ~JXVideoEncodingDelegate() = default;
};

class JXVideoEncoding {
public:
    virtual ~JXVideoEncoding() = default;

    /// Before the first picture. The delegate must outlive the encoder.
    void setDelegate(JXVideoEncodingDelegate* delegate) { delegate_ = delegate; }

    /// Takes a picture of any format, which is stretched to the configured size and must not change again.
    virtual void encodeVideoData(platform::PixelBufferPtr picture, std::uint64_t timeStampMs) = 0;

    /// Delivers what is still pending.
    virtual void stopEncoder() {}

    /// Makes the next picture a key frame, where the encoder can.
    virtual void requestKeyFrame() {}

    virtual int videoBitRate() const = 0;
    virtual void setVideoBitRate(int bitsPerSecond) = 0;

protected:
    void deliver(std::string unit, std::uint64_t timeStampMs, bool isKeyFrame, std::string sps,
                 std::string pps) {
        auto frame = std::make_unique<JXVideoFrame>();
        frame->timestamp = timeStampMs;
        frame->data = std::move(unit);
        frame->isKeyFrame = isKeyFrame;
        frame->sps = std::move(sps);
        frame->pps = std::move(pps);
        if (delegate_) {
            delegate_->videoEncoderVideoFrame(*this, std::move(frame));
        }
    }

private:
    JXVideoEncodingDelegate* delegate_ = nullptr;
};

}  // namespace kx
