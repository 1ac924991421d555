// One picture in memory, first row at the top, shared by reference count. Any thread.
//
// Whoever creates a buffer fills it and then hands it on; from then on everybody only reads it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/media/Geometry.h"

namespace platform {

/// The packed formats are named by their bytes in memory. YUV is BT.601 in video range.
enum class PixelFormat { bgra, rgba, argb, nv12, i420, yuy2 };

class PixelBuffer;
using PixelBufferPtr = std::shared_ptr<PixelBuffer>;

class PixelBuffer {
public:
    struct Plane {
        std::uint8_t* data = nullptr;
        int stride = 0;  ///< Bytes from one row to the next.
    };
    using Planes = std::array<Plane, 3>;

    static constexpr int maxSidePixels = 16384;

    /// Zeroed memory in one block, with no padding between rows or planes.
    /// Null for an empty size or one beyond maxSidePixels.
    static PixelBufferPtr create(PixelFormat format, Size size);

    /// Somebody else's memory, without a copy. `owner` is kept for as long as the buffer lives.
    static PixelBufferPtr wrap(PixelFormat format, Size size, const Planes& planes,
                               std::shared_ptr<void> owner = nullptr);

    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;

    PixelFormat format() const { return format_; }
    Size size() const { return size_; }
    int width() const { return size_.width; }
    int height() const { return size_.height; }

    int planeCount() const;
    std::uint8_t* data(int plane = 0) { return planes_[plane].data; }
    const std::uint8_t* data(int plane = 0) const { return planes_[plane].data; }
    int stride(int plane = 0) const { return planes_[plane].stride; }
    int rowCount(int plane = 0) const;
    /// The bytes of a row that hold pixels; the stride may be larger.
    int rowBytes(int plane = 0) const;
    /// Stride times rows, over all planes.
    std::size_t byteCount() const;

private:
    PixelBuffer(PixelFormat format, Size size) : format_(format), size_(size) {}

    PixelFormat format_;
    Size size_;
    Planes planes_;
    std::shared_ptr<void> owner_;
};

}  // namespace platform
