// Blends a watermark over the picture. It works in memory, where the encoder has already brought the frame: a
// shader would cost a second read-back.
#pragma once

#include "app/LiveKit/Image/ImageFilter.h"
#include "app/LiveKit/Objects/JXWatermark.h"
#include "platform/media/PixelBufferPool.h"

namespace kx {

class WatermarkFilter : public ImageFilter {
public:
    explicit WatermarkFilter(const JXWatermark& watermark);

    void newFrame(const ImageFramePtr& frame, int input) override;

private:
    void blendInto(platform::PixelBuffer& picture) const;

    platform::PixelBufferPool pool_;
    const platform::Rect frame_;
    const int mix_;                  ///< 0 to 255.
    platform::PixelBufferPtr mark_;  ///< At the frame's size; null if there is nothing to show.
};

}  // namespace kx
