/*
 * Brings a frame to I420 in the target's size. One libyuv call cuts the middle out of the source,
 * converts it and turns it upright; a second one scales the result if its size is not yet the
 * target's. The size between the two is chosen so that scaling does not distort, and its buffer is
 * kept for later frames of the same size.
 */
#include "framework/ve/modules/vcap/external/I420Fitter.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <libyuv.h>

#include "framework/ve/engine/base/Log.h"

namespace AVE {
namespace {

using platform::PixelBuffer;
using platform::Size;
using Pixels = VideoCaptureFormat::Pixels;

// A multiple of 8 is even, so the colour planes, at half the size, come out whole.
constexpr int cutAlignment = 8;

bool isSideways(const VideoCaptureFormat& format) {
    return format.rotation == 90 || format.rotation == 270;
}

bool isPacked(const VideoCaptureFormat& format) {
    return format.pixel_format == Pixels::bgra || format.pixel_format == Pixels::rgba;
}

// libyuv derives the strides from a width in pixels, so padding is passed off as extra pixels. A
// packed stride of 2624 bytes makes a row of 656 pixels, even if only 640 show the picture.
int rowPixels(const VideoCaptureFormat& format) {
    return isPacked(format) ? format.strides[0] / 4 : format.strides[0];
}

// libyuv names packed formats by the little-endian word, so its ARGB lies in memory as B, G, R, A,
// and its ABGR as R, G, B, A.
std::uint32_t fourCc(Pixels pixels) {
    switch (pixels) {
    case Pixels::i420: return libyuv::FOURCC_I420;
    case Pixels::nv12: return libyuv::FOURCC_NV12;
    case Pixels::nv21: return libyuv::FOURCC_NV21;
    case Pixels::bgra: return libyuv::FOURCC_ARGB;
    case Pixels::rgba: return libyuv::FOURCC_ABGR;
    default: return 0;
    }
}

// libyuv takes the data's length but does not look at it.
bool isSound(const VideoCaptureFormat& format, std::size_t length) {
    const std::int64_t row = rowPixels(format);
    // A negative height means rows stored from the bottom up. It is widened first, since the
    // smallest int has no positive counterpart.
    const std::int64_t rows = std::abs(std::int64_t{format.height});
    const bool hasSize = format.width > 0 && row >= format.width && rows > 0 &&
                         std::max(row, rows) <= PixelBuffer::maxSidePixels;
    // The colour planes round up for odd sides. With rows of 640 pixels and 480 of them, planar
    // data needs 307200 + 2 * 320 * 240 = 460800 bytes.
    return hasSize && fourCc(format.pixel_format) != 0 &&
           std::cmp_greater_equal(length, isPacked(format)
                                              ? 4 * row * rows
                                              : row * rows + 2 * ((row + 1) / 2) * ((rows + 1) / 2));
}

bool I420ClipAndRotate(PixelBuffer& target, std::span<const std::uint8_t> data,
                       const VideoCaptureFormat& format) {
    // The cut is measured before turning: for a 720x1280 target and a rotation of 90, it is
    // 1280x720 in the source.
    const Size cut = isSideways(format) ? target.size().transposed() : target.size();
    // An angle other than 90, 180 or 270 is treated as no rotation.
    const auto rotation = isSideways(format) || format.rotation == 180 ? libyuv::RotationMode(format.rotation)
                                                                       : libyuv::kRotate0;
    // The origin is even, so that the colour planes are cut at the same place.
    const int status = libyuv::ConvertToI420(
        data.data(), data.size(), target.data(0), target.stride(0), target.data(1), target.stride(1),
        target.data(2), target.stride(2), (format.width - cut.width) / 4 * 2,
        (std::abs(format.height) - cut.height) / 4 * 2, rowPixels(format), format.height, cut.width,
        cut.height, rotation, fourCc(format.pixel_format));
    return status == 0;
}

bool I420Scale(PixelBuffer& to, const PixelBuffer& from) {
    const int status = libyuv::I420Scale(from.data(0), from.stride(0), from.data(1), from.stride(1),
                                         from.data(2), from.stride(2), from.width(), from.height(),
                                         to.data(0), to.stride(0), to.data(1), to.stride(1), to.data(2),
                                         to.stride(2), to.width(), to.height(), libyuv::kFilterBilinear);
    if (status != 0) {
        CLog::RT("[ERROR] vcap external -- I420Scale failed\n");
    }
    return status == 0;
}

}  // namespace

Size I420Fitter::intermediateSize(const VideoCaptureFormat& format, Size target) {
    const Size shape = isSideways(format) ? target.transposed() : target;
    Size cut{format.width, std::abs(format.height)};
    // The sides the source would have in the target's shape, if it kept its full height or its
    // full width. For 1920x1080 and a 640x480 target both are 1440, so the width is cut to 1440
    // and the height stays.
    const std::int64_t widthInShape = std::int64_t{cut.height} * shape.width / shape.height;
    const std::int64_t heightInShape = std::int64_t{cut.width} * shape.height / shape.width;
    // Both tests are needed because the divisions round down. For 854x480 and a 640x360 target the
    // width comes out as 853 but the height as 480, so nothing is cut; the first test alone would
    // trim the width to 848.
    if (widthInShape < cut.width && heightInShape > cut.height) {
        cut.width = static_cast<int>(widthInShape / cutAlignment * cutAlignment);
    } else if (heightInShape < cut.height) {
        cut.height = static_cast<int>(heightInShape / cutAlignment * cutAlignment);
    }
    return isSideways(format) ? cut.transposed() : cut;
}

bool I420Fitter::fit(std::span<const std::uint8_t> data, const VideoCaptureFormat& format,
                     PixelBuffer& target) {
    const Size size = isSound(format, data.size()) ? intermediateSize(format, target.size()) : Size();
    // At the right size the frame is converted straight into the target, without the buffer
    // between.
    const bool needsScaling = size != target.size();
    if (needsScaling && (!intermediate_ || intermediate_->size() != size)) {
        intermediate_ = PixelBuffer::create(platform::PixelFormat::i420, size);
    }
    // The size is empty for rejected data, and also when a cut rounds down to 0. Testing it first
    // keeps the conversion from using the buffer then.
    if (size.isEmpty() || !I420ClipAndRotate(needsScaling ? *intermediate_ : target, data, format)) {
        CLog::RT("[ERROR] vcap external --  ConvertToI420 failed\n");
        return false;
    }
    return !needsScaling || I420Scale(target, *intermediate_);
}

}  // namespace AVE
