// The render module that hands each picture to the app as BGRA bytes, on the thread that brings it.
#pragma once

#include "framework/ve/modules/codecs/ColorSpaceConverter.h"
#include "framework/ve/modules/vrnd/VideoRnd.h"

namespace AVE {

class VideoRendererExternal : public CVideoRnd {
public:
    VideoRendererExternal(VideoDataCallback callback, int channel);

    CStreamConnector GetConnector(int pin) override;

private:
    void OnFormat(const CStreamType& type);
    void OnBuffer(CMemDataBlock& block);

    const VideoDataCallback callback_;
    const int channel_;
    const std::unique_ptr<CColorSpaceConverter> converter_ =
        CColorSpaceConverter::Create(CColorSpaceConverter::Kind::libYuv);
    VideoFormat output_;                  ///< Empty while the input cannot be converted.
    platform::PixelBufferPtr converted_;  ///< Null while the input is BGRA already.
};

}  // namespace AVE
