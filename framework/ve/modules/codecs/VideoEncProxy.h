// The module "venc": raw pictures in, H.264 with length prefixes out. It tries the hardware encoder at
// each new format, and falls back to the software one as soon as that fails.
//
// Its input runs on the capture thread and its output on the encoder's. Any thread may set the rates.
#pragma once

#include <atomic>
#include <memory>

#include "framework/ve/engine/base/ModuleBase.h"
#include "framework/ve/modules/codecs/VideoEncoder.h"

namespace AVE {

class CVideoEncProxy : public CModuleBase {
public:
    CVideoEncProxy() : CModuleBase("venc") {}
    ~CVideoEncProxy() override { releaseEncoder(); }

    CStreamConnector GetConnector(int pin) override;
    int ConnectStream(int pin, CStreamConnector downstream) override;

    // Both hold from the next picture on.
    int SetBitRate(int bitsPerSecond);
    int SetFrameRate(int frameRate);

    void OnDeviceError(CDelegate<const std::string&, int> delegate) { deviceError_ = std::move(delegate); }

private:
    int OnFormat(const CStreamType& type);
    int GetBuffer(CMemDataBlock*& block);
    int OnBuffer(CMemDataBlock& block);
    int OnCommand(CStreamCommand command);
    void OnEncodedFrame(EncodedFrame& frame);

    void InitEncoder();
    bool InitHardwareEncoder();
    void InitSoftwareEncoder();
    int adopt(std::unique_ptr<VideoEncoder> encoder);
    void releaseEncoder();

    CStreamConnector output_;
    CDelegate<const std::string&, int> deviceError_;
    VideoFormat input_;
    platform::Size size_{480, 640};
    std::atomic<int> bitsPerSecond_ = 400'000;
    std::atomic<int> frameRate_ = 15;
    std::atomic<bool> configChanged_ = false;
    std::unique_ptr<VideoEncoder> encoder_;
};

}  // namespace AVE
