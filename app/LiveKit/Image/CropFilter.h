// Passes on a part of the picture, without copying it.
#pragma once

#include <QRectF>

#include "app/LiveKit/Image/ImageFilter.h"
#include "platform/media/PixelConversion.h"

namespace kx {

class CropFilter : public ImageFilter {
public:
    /// In shares (0 to 1) of the picture's width and height.
    explicit CropFilter(QRectF region) : region_(region) {}

    void newFrame(const ImageFramePtr& frame, int /*input*/) override {
        const auto [width, height] = frame->size();
        const platform::Rect area{qRound(region_.x() * width), qRound(region_.y() * height),
                                  qRound(region_.width() * width), qRound(region_.height() * height)};
        if (platform::PixelBufferPtr part = platform::cropped(frame->pixels(), area)) {
            deliver(std::make_shared<ImageFrame>(std::move(part)));
        }
    }

private:
    const QRectF region_;
};

}  // namespace kx
