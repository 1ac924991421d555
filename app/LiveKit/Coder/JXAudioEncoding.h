// An AAC encoder. One thread at a time may call it; frames arrive during the call.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "app/LiveKit/Objects/JXFrame.h"

namespace kx {

class JXAudioEncoding;

class JXAudioEncodingDelegate {
public:
    virtual void audioEncoderAudioFrame(JXAudioEncoding& encoder, std::unique_ptr<JXAudioFrame> frame) = 0;

protected:
    ~JXAudioEncodingDelegate() = default;
};

class JXAudioEncoding {
public:
    virtual ~JXAudioEncoding() = default;

    /// Before the first sound. The delegate must outlive the encoder.
    void setDelegate(JXAudioEncodingDelegate* delegate) { delegate_ = delegate; }

    /// Takes any amount of interleaved sound, whose first sample was recorded at `timeStampMs`.
    virtual void encodeAudioData(std::span<const std::int16_t> samples, std::uint64_t timeStampMs) = 0;

    /// Delivers what is still pending.
    virtual void stopEncoder() {}

protected:
    void deliver(std::unique_ptr<JXAudioFrame> frame) {
        if (delegate_) {
            delegate_->audioEncoderAudioFrame(*this, std::move(frame));
        }
    }

private:
    JXAudioEncodingDelegate* delegate_ = nullptr;
};

}  // namespace kx
