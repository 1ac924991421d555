/*
 * Describes pictures of one to three planes and lays out their memory. create() goes through
 * wrap() for the size check, then sets the strides, allocates one block and points the planes into
 * it. The row and plane arithmetic here is shared by all formats, so a new format must be added to
 * planeCount() and rowBytes() together.
 */
#include "platform/media/PixelBuffer.h"

#include <utility>

namespace platform {
namespace {

// Vector code may read a little past the last row.
constexpr std::size_t tailPaddingBytes = 64;

int halved(int pixels) {
    // Rounds up, so that an odd last column or row keeps its chroma: 5 pixels need 3 samples.
    return (pixels + 1) / 2;
}

}  // namespace

PixelBufferPtr PixelBuffer::create(PixelFormat format, Size size) {
    PixelBufferPtr buffer = wrap(format, size, {});
    if (!buffer) {
        return nullptr;
    }
    // Strides come first because byteCount() adds them up. A 5x3 I420 picture takes 5 * 3 + 2 * (3
    // * 2) = 27 bytes before the tail padding.
    for (int plane = 0; plane < buffer->planeCount(); ++plane) {
        buffer->planes_[plane].stride = buffer->rowBytes(plane);
    }
    std::shared_ptr<std::uint8_t[]> memory(new std::uint8_t[buffer->byteCount() + tailPaddingBytes]());
    std::uint8_t* next = memory.get();
    for (int plane = 0; plane < buffer->planeCount(); ++plane) {
        buffer->planes_[plane].data = next;
        next += static_cast<std::size_t>(buffer->stride(plane)) * buffer->rowCount(plane);
    }
    buffer->owner_ = std::move(memory);
    return buffer;
}

PixelBufferPtr PixelBuffer::wrap(PixelFormat format, Size size, const Planes& planes,
                                 std::shared_ptr<void> owner) {
    if (size.isEmpty() || size.width > maxSidePixels || size.height > maxSidePixels) {
        return nullptr;
    }
    // The constructor is private, which rules out std::make_shared.
    PixelBufferPtr buffer(new PixelBuffer(format, size));
    buffer->planes_ = planes;
    buffer->owner_ = std::move(owner);
    return buffer;
}

int PixelBuffer::planeCount() const {
    switch (format_) {
    case PixelFormat::i420: return 3;
    case PixelFormat::nv12: return 2;
    default: return 1;
    }
}

int PixelBuffer::rowCount(int plane) const {
    return plane == 0 ? height() : halved(height());
}

int PixelBuffer::rowBytes(int plane) const {
    switch (format_) {
    case PixelFormat::i420: return plane == 0 ? width() : halved(width());
    case PixelFormat::nv12: return plane == 0 ? width() : 2 * halved(width());
    // Four bytes hold two pixels, so a row 5 pixels wide takes 12 bytes.
    case PixelFormat::yuy2: return 4 * halved(width());
    default: return 4 * width();
    }
}

std::size_t PixelBuffer::byteCount() const {
    std::size_t count = 0;
    for (int plane = 0; plane < planeCount(); ++plane) {
        count += static_cast<std::size_t>(stride(plane)) * rowCount(plane);
    }
    return count;
}

}  // namespace platform
