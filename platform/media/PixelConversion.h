// Copying, converting, scaling, cutting and turning of pixel buffers on the CPU. Any thread.
#pragma once

#include "platform/media/PixelBufferPool.h"

namespace platform {

/// Fills `to` with the picture of `from`, whatever their formats; it is stretched if the sizes differ.
void copyPixels(const PixelBuffer& from, PixelBuffer& to);

/// The picture in that format and size: `picture` itself if it already is.
PixelBufferPtr converted(const PixelBufferPtr& picture, PixelFormat format, Size size, PixelBufferPool& pool);

/// A part of the picture that shares its memory. In a YUV format the origin moves down to even coordinates.
/// Null unless `area` lies within the picture.
PixelBufferPtr cropped(const PixelBufferPtr& picture, Rect area);

/// The picture turned clockwise by a multiple of 90 degrees. Unless that is no turn, the result is BGRA.
PixelBufferPtr turned(const PixelBufferPtr& picture, int degrees, PixelBufferPool& pool);

/// Left and right exchanged, in BGRA.
PixelBufferPtr mirrored(const PixelBufferPtr& picture, PixelBufferPool& pool);

}  // namespace platform
