// A source of one picture, which its targets keep. It is uploaded once, when it is first drawn.
#pragma once

#include "app/LiveKit/Image/ImageTarget.h"

namespace kx {

class StillPicture {
public:
    explicit StillPicture(platform::PixelBufferPtr picture)
        : frame_(std::make_shared<ImageFrame>(std::move(picture), ImageFrame::Kind::still)) {}

    void processImage(ImageTarget& target, int input) const { target.newFrame(frame_, input); }

private:
    ImageFramePtr frame_;
};

}  // namespace kx
