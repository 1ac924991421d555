// The software encoder: x264, on the thread "vcap-enc". The producer draws into one of three slots.
#pragma once

#include <atomic>

#include "framework/ve/engine/base/Thread.h"
#include "framework/ve/modules/codecs/ColorSpaceConverter.h"
#include "framework/ve/modules/codecs/SlotRing.h"
#include "framework/ve/modules/codecs/VideoEncoder.h"

struct x264_t;

namespace AVE {

class CXAvcEnc : public VideoEncoder {
public:
    CXAvcEnc();
    ~CXAvcEnc() override;

    int SetFormat(const VideoFormat& input, platform::Size output, bool annexB) override;
    int SetConfig(int bitsPerSecond, int frameRate) override;
    int GetEncodeBuffer(CMemDataBlock*& block) override;
    int Encode(CMemDataBlock& block) override;
    int Flush() override;

private:
    // All on "vcap-enc".
    void DoSetFormat(const VideoFormat& input, platform::Size output, bool annexB);
    void DoSetConfig(int bitsPerSecond, int frameRate);
    void DoEncode();
    void ResetEncode(bool tryReconfigure);
    bool prepareInput();
    void encodePicture(Planes planes, std::int64_t timeStamp);

    CMemDataBlock lent_;
    SlotRing<std::int64_t, 3> slots_;  ///< Labelled with the time stamp.
    std::atomic<bool> running_ = true;

    // The thread's.
    VideoFormat input_;
    platform::Size output_;
    bool annexB_ = false;
    int bitsPerSecond_ = 400'000;
    int frameRate_ = 15;
    bool inputIsUsable_ = false;
    const std::unique_ptr<CColorSpaceConverter> converter_ =
        CColorSpaceConverter::Create(CColorSpaceConverter::Kind::libYuv);
    platform::PixelBufferPtr converted_;  ///< Null while the input is I420 already.
    std::shared_ptr<x264_t> encoder_;
    std::int64_t pictureCount_ = 0;

    CThread thread_{"vcap-enc"};
};

}  // namespace AVE
