// The module "vdec": access units with start codes in, raw pictures out. It drops what is damaged or out
// of order, tries the hardware decoder first, and stays with the software one once that has failed.
//
// Its input runs on the de-jitter thread and its output on the decoder's.
#pragma once

#include <memory>
#include <optional>

#include "framework/ve/engine/base/ModuleBase.h"
#include "framework/ve/modules/codecs/H264Poc.h"
#include "framework/ve/modules/codecs/VideoDecoder.h"

namespace AVE {

class CVideoDecProxy : public CModuleBase {
public:
    CVideoDecProxy();
    ~CVideoDecProxy() override { releaseDecoder(); }

    CStreamConnector GetConnector(int pin) override;
    int ConnectStream(int pin, CStreamConnector downstream) override;
    int StartModule() override;
    int UninitModule() override;

private:
    struct AccessUnit {
        const CMemDataBlock& block;
        std::vector<H264Nalu> units;  ///< Without the parameter sets.
        bool parametersChanged = false;
    };

    int OnBuffer(CMemDataBlock& block);
    int OnCommand(CStreamCommand command);
    void OnDecodedFrame(const VideoFrame& frame);

    std::optional<AccessUnit> parse(const CMemDataBlock& block);
    bool followsInOrder(const H264Nalu& slice);
    int decodeByHardware(const AccessUnit& unit);
    int decodeBySoftware(const AccessUnit& unit);
    int configureDecoder();
    void adopt(std::unique_ptr<VideoDecoder> decoder);
    void releaseDecoder();

    const bool checksOrder_;
    CStreamConnector output_;
    VideoFormat announced_;
    H264Parser parser_;
    H264Poc orderCounter_;
    int lastOrderCount_ = 0;
    std::string sps_;
    std::string pps_;
    std::unique_ptr<VideoDecoder> decoder_;
};

}  // namespace AVE
