// The "hardware" decoder: the platform's decompression session, which gives BGRA on its own thread.
#pragma once

#include <memory>

#include "framework/ve/modules/codecs/VideoDecoder.h"
#include "platform/codec/H264Decoder.h"

namespace AVE {

class CVideoDecIOS : public VideoDecoder {
public:
    bool IsHardware() const override { return true; }
    int ConfigureDecoder(const std::string& sps, const std::string& pps) override;
    int Decode(const CMemDataBlock& accessUnit, std::span<const H264Nalu> units) override;
    int Flush() override;

private:
    bool ResetDecompressionSession();
    void OnOutput(platform::CodecStatus status, const platform::PixelBufferPtr& picture) const;

    std::string sps_;
    std::string pps_;
    bool awaitingIdr_ = true;
    int errorsInARow_ = 0;
    std::unique_ptr<platform::H264Decoder> session_;
};

}  // namespace AVE
