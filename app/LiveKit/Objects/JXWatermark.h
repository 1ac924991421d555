// A picture that is laid over the preview and the local recording. A plain value.
#pragma once

#include "platform/media/PixelBuffer.h"

namespace kx {

struct JXWatermark {
    platform::PixelBufferPtr picture;  ///< BGRA with straight alpha; it is stretched to the frame.
    platform::Rect frame;              ///< In pixels of the encoded picture.
    double alpha = 1;
};

}  // namespace kx
