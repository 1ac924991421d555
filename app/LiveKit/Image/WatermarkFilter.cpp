/*
 * Scales the mark once, when the filter is made, then copies each frame into a buffer from the
 * pool and blends the mark into the copy. The copy is needed because a frame's pixels may be
 * shared and must not be written to.
 */
#include "app/LiveKit/Image/WatermarkFilter.h"

#include <QRect>
#include <algorithm>

#include "platform/media/PixelConversion.h"

namespace kx {
namespace {

constexpr int opaque = 255;
constexpr int bytesPerPixel = 4;
constexpr int alphaByte = 3;

}  // namespace

WatermarkFilter::WatermarkFilter(const JXWatermark& watermark)
    : frame_(watermark.frame), mix_(qRound(std::clamp(watermark.alpha, 0.0, 1.0) * opaque)) {
    if (watermark.picture && !frame_.size().isEmpty()) {
        mark_ = platform::converted(watermark.picture, platform::PixelFormat::bgra, frame_.size(), pool_);
    }
}

void WatermarkFilter::newFrame(const ImageFramePtr& frame, int /*input*/) {
    const platform::PixelBufferPtr picture =
        pool_.acquire(platform::PixelFormat::bgra, outputSize(frame->size()));
    platform::copyPixels(*frame->pixels(), *picture);
    if (mark_) {
        blendInto(*picture);
    }
    deliver(std::make_shared<ImageFrame>(picture));
}

void WatermarkFilter::blendInto(platform::PixelBuffer& picture) const {
    // The mark may reach over the picture's edge. At x = -10 the area starts at 0, so reading
    // starts 10 pixels into the mark. Without any overlap the area is empty and the loop does not
    // run.
    const QRect area = QRect(frame_.x, frame_.y, frame_.width, frame_.height) &
                       QRect(0, 0, picture.width(), picture.height());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        std::uint8_t* below = picture.data() + y * picture.stride() + area.x() * bytesPerPixel;
        const std::uint8_t* above =
            mark_->data() + (y - frame_.y) * mark_->stride() + (area.x() - frame_.x) * bytesPerPixel;
        for (int x = 0; x < area.width(); ++x, below += bytesPerPixel, above += bytesPerPixel) {
            // An opaque pixel at a mix of 128 weighs 128, which takes a channel from 100 towards
            // 200 as far as 150.
            const int weight = above[alphaByte] * mix_ / opaque;
            for (int channel = 0; weight > 0 && channel < alphaByte; ++channel) {
                below[channel] = static_cast<std::uint8_t>(
                    below[channel] + (above[channel] - below[channel]) * weight / opaque);
            }
        }
    }
}

}  // namespace kx
