// How uncompressed pictures lie in memory, and how the engine's formats meet the platform's pixel buffers.
#pragma once

#include <array>
#include <optional>

#include "framework/ve/engine/base/MemDataBlock.h"
#include "framework/ve/engine/base/StreamType.h"

namespace AVE {

using VideoFormat = CStreamType::Video;
using Planes = std::array<std::uint8_t*, 4>;
using PlaneSizes = std::array<int, 4>;

/// The bytes of each plane; all 0 for a format that is not a sound raw one.
PlaneSizes planeSizes(const VideoFormat& format);
std::int64_t totalBytes(const PlaneSizes& sizes);

/// The planes of a picture that lies in one piece at `base`.
Planes planesAt(std::uint8_t* base, const PlaneSizes& sizes);

/// With no padding between rows.
VideoFormat i420Format(platform::Size size);

std::optional<platform::PixelFormat> pixelFormatOf(CodecId codec);
VideoFormat formatOf(const platform::PixelBuffer& picture);
Planes planesOf(platform::PixelBuffer& picture);

/// The storage of a lent block as a picture to draw into: its pixel buffer, else its memory in the
/// announced format. Null if the picture does not fit.
platform::PixelBufferPtr pictureIn(const CMemDataBlock& block, const VideoFormat& format);

}  // namespace AVE
