/*
 * Describes how raw pictures lie in memory and matches the engine's codec ids with the platform's
 * pixel formats. planeSizes derives the bytes of each plane from height and strides, planesAt lays
 * the planes end to end, and pictureIn uses both to present a memory block as a platform picture.
 * Sizes that are all zero stand for a layout that cannot be used.
 */
#include "framework/ve/modules/codecs/RawVideo.h"

#include <algorithm>
#include <climits>
#include <numeric>

namespace AVE {
namespace {

using platform::PixelFormat;

// Searched in both directions. rgb24 and nv21 have no entry, so pixelFormatOf gives nothing for
// them.
constexpr std::array<std::pair<CodecId, PixelFormat>, 6> pixelFormats = {
    {{CodecId::i420, PixelFormat::i420},
     {CodecId::bgra, PixelFormat::bgra},
     {CodecId::rgba, PixelFormat::rgba},
     {CodecId::argb, PixelFormat::argb},
     {CodecId::yuy2, PixelFormat::yuy2},
     {CodecId::nv12, PixelFormat::nv12}}};

int planeCountOf(CodecId codec) {
    switch (codec) {
    case CodecId::i420: return 3;
    case CodecId::nv12:
    case CodecId::nv21: return 2;
    case CodecId::rgb24:
    case CodecId::bgra:
    case CodecId::rgba:
    case CodecId::argb:
    case CodecId::yuy2: return 1;
    default: return 0;
    }
}

}  // namespace

PlaneSizes planeSizes(const VideoFormat& format) {
    PlaneSizes sizes{};
    for (int plane = 0; plane < planeCountOf(format.codec); ++plane) {
        // Planes after the first have half the rows, rounded up: a height of 5 gives 3. The sum is
        // done in 64 bits so that the largest height does not overflow.
        const std::int64_t rows = plane == 0 ? format.height : (std::int64_t{format.height} + 1) / 2;
        const std::int64_t bytes = rows * format.strides[plane];
        // One unusable plane voids the whole result, so callers need to look at the first size
        // only.
        if (rows <= 0 || bytes <= 0 || bytes > INT_MAX) {
            return {};
        }
        sizes[plane] = static_cast<int>(bytes);
    }
    return sizes;
}

// Adds in 64 bits, since several planes near INT_MAX would exceed an int.
std::int64_t totalBytes(const PlaneSizes& sizes) {
    return std::accumulate(sizes.begin(), sizes.end(), std::int64_t{0});
}

Planes planesAt(std::uint8_t* base, const PlaneSizes& sizes) {
    Planes planes{};
    // The base advances by the plane just placed. The first size of 0 ends the loop, and the
    // remaining pointers stay null.
    for (std::size_t plane = 0; plane < sizes.size() && sizes[plane] > 0; base += sizes[plane++]) {
        planes[plane] = base;
    }
    return planes;
}

VideoFormat i420Format(platform::Size size) {
    const int chromaStride = (size.width + 1) / 2;
    return {CodecId::i420, size.width, size.height, {size.width, chromaStride, chromaStride}, 1};
}

std::optional<PixelFormat> pixelFormatOf(CodecId codec) {
    const auto found = std::ranges::find(pixelFormats, codec, &std::pair<CodecId, PixelFormat>::first);
    return found == pixelFormats.end() ? std::nullopt : std::optional(found->second);
}

VideoFormat formatOf(const platform::PixelBuffer& picture) {
    const auto known =
        std::ranges::find(pixelFormats, picture.format(), &std::pair<CodecId, PixelFormat>::second);
    VideoFormat format{known->first, picture.width(), picture.height(), {}, 1};
    for (int plane = 0; plane < picture.planeCount(); ++plane) {
        format.strides[plane] = picture.stride(plane);
    }
    return format;
}

Planes planesOf(platform::PixelBuffer& picture) {
    Planes planes{};
    for (int plane = 0; plane < picture.planeCount(); ++plane) {
        planes[plane] = picture.data(plane);
    }
    return planes;
}

platform::PixelBufferPtr pictureIn(const CMemDataBlock& block, const VideoFormat& format) {
    // A native picture is returned as it is, and the format is not consulted.
    if (block.nativeHandle) {
        return block.nativeHandle;
    }
    const PlaneSizes sizes = planeSizes(format);
    const auto pixelFormat = pixelFormatOf(format.codec);
    if (!pixelFormat || !block.planes[0] || sizes[0] == 0 || totalBytes(sizes) > block.capacity) {
        return nullptr;
    }
    const Planes at = planesAt(block.planes[0], sizes);
    return platform::PixelBuffer::wrap(
        *pixelFormat, {format.width, format.height},
        {{{at[0], format.strides[0]}, {at[1], format.strides[1]}, {at[2], format.strides[2]}}});
}

}  // namespace AVE
