// The "hardware" encoder: the platform's compression session. The producer draws straight into the
// session's pixel buffers, and encoded pictures are delivered on "venc-hw".
#pragma once

#include <atomic>

#include "framework/ve/engine/base/Thread.h"
#include "framework/ve/modules/codecs/VideoEncoder.h"
#include "platform/codec/H264Encoder.h"

namespace AVE {

class CVideoEncIOS : public VideoEncoder {
public:
    CVideoEncIOS();
    ~CVideoEncIOS() override;

    int SetFormat(const VideoFormat& input, platform::Size output, bool annexB) override;
    int SetConfig(int bitsPerSecond, int frameRate) override;
    int GetEncodeBuffer(CMemDataBlock*& block) override;
    int Encode(CMemDataBlock& block) override;
    int Flush() override;

private:
    int ResetCompressionSession();
    // Both on the session's thread.
    void OnCompressed(platform::CodecStatus status, const platform::H264Sample& sample);
    void OnCompressionError(platform::CodecStatus status);
    std::string withPrefix(std::string_view unit) const;

    bool annexB_ = false;
    platform::PixelFormat pixelFormat_ = platform::PixelFormat::bgra;
    platform::Size inputSize_;
    platform::Size outputSize_;
    int bitsPerSecond_ = 400'000;
    int frameRate_ = 15;
    CMemDataBlock lent_;
    int droppedWhileStuck_ = 0;
    int errorsInARow_ = 0;
    std::atomic<bool> delivering_ = true;
    std::atomic<bool> failed_ = false;
    std::atomic<int> pending_ = 0;
    CThread thread_{"venc-hw"};
    std::unique_ptr<platform::H264Encoder> session_;
};

}  // namespace AVE
