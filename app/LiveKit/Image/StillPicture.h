// A source of one picture, which its targets keep. It is uploaded once, when it is first drawn.
#pragma once

#include "app/LiveKit/Image/ImageSource.h"

namespace kx {

class StillPicture : public ImageSource {
public:
    explicit StillPicture(platform::PixelBufferPtr picture)
        : frame_(std::make_shared<ImageFrame>(std::move(picture), ImageFrame::Kind::still)) {}

    void processImage() const { deliver(frame_); }

private:
    const ImageFramePtr frame_;
};

}  // namespace kx
