// Hands out pixel buffers and takes their memory back when the last reference goes, so that a running
// stream allocates no frames. Any thread; a buffer may outlive its pool.
#pragma once

#include <memory>

#include "platform/media/PixelBuffer.h"

namespace platform {

class PixelBufferPool {
public:
    PixelBufferPool();

    /// As PixelBuffer::create(), but the pixels may be those of an earlier picture.
    PixelBufferPtr acquire(PixelFormat format, Size size);

private:
    struct Shelf;
    std::shared_ptr<Shelf> shelf_;
};

}  // namespace platform
