// A stage that leaves the colours alone. At the right size it costs nothing: the frame itself goes on.
#pragma once

#include "app/LiveKit/Image/ImageFilter.h"
#include "platform/media/PixelConversion.h"

namespace kx {

class JXEmptyFilter : public ImageFilter {
public:
    void newFrame(const ImageFramePtr& frame, int /*input*/) override {
        const platform::Size size = outputSize(frame->size());
        deliver(size == frame->size() ? frame
                                      : std::make_shared<ImageFrame>(platform::converted(
                                            frame->pixels(), platform::PixelFormat::bgra, size, pool_)));
    }

private:
    platform::PixelBufferPool pool_;
};

}  // namespace kx
