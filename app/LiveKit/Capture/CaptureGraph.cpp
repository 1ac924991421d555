/*
 * Wires the filters into a chain once, on construction; process() then feeds each camera picture
 * in at its head, and the two sinks receive the pixels at the end. Every filter in the chain works
 * at the configured video size.
 */
#include "app/LiveKit/Capture/CaptureGraph.h"

#include "app/LiveKit/Image/CropFilter.h"
#include "app/LiveKit/Image/JXEmptyFilter.h"
#include "app/LiveKit/Image/WatermarkFilter.h"

namespace kx {
namespace {

// The 16:9 middle of a 4:3 picture.
constexpr QRectF landscapeCrop(0, 0.125, 1, 0.75);
// Fractions of the picture: from 480 by 640 this keeps 360 by 640, starting 60 from the left.
constexpr QRectF portraitCrop(0.125, 0, 0.75, 1);

std::shared_ptr<ImageTarget> asTarget(CaptureGraph::Sink sink) {
    return std::make_shared<ImageSink>(
        [sink = std::move(sink)](const ImageFramePtr& frame) { sink(frame->pixels()); });
}

}  // namespace

CaptureGraph::CaptureGraph(const JXLiveVideoConfiguration& configuration, const Stages& stages,
                           Sink toEncoder, Sink toPreview)
    : input_(stages.effect ? stages.effect : std::make_shared<JXEmptyFilter>()),
      beautyFilter_(stages.beautyFace ? std::make_shared<JXBeautyFilter>() : nullptr) {
    ImageSource* last = &camera_;
    // Hangs a filter on the current end of the chain and makes it the new end, so the order of the
    // calls is the order of processing.
    const auto append = [&](const ImageFilterPtr& filter) {
        filter->forceProcessingAtSize(configuration.videoSize());
        last->addTarget(filter);
        last = filter.get();
    };
    // Only this preset gets a crop; pictures of the others enter the effect as they come.
    if (configuration.cameraPreset() == platform::cameraPreset::size640x480) {
        append(std::make_shared<CropFilter>(configuration.landscape() ? landscapeCrop : portraitCrop));
    }
    append(input_);
    if (beautyFilter_) {
        append(beautyFilter_);
    }
    append(std::make_shared<JXEmptyFilter>());
    // Attached before the watermark is appended, so the encoder's pictures don't carry it. Without
    // a watermark both sinks hang on the same filter.
    last->addTarget(asTarget(std::move(toEncoder)));
    if (stages.watermark) {
        append(std::make_shared<WatermarkFilter>(*stages.watermark));
    }
    last->addTarget(asTarget(std::move(toPreview)));
    setLevels(stages.beautyLevel, stages.brightLevel);
}

void CaptureGraph::process(platform::PixelBufferPtr cameraPicture) const {
    camera_.deliver(std::make_shared<ImageFrame>(std::move(cameraPicture)));
}

void CaptureGraph::setLevels(double beautyLevel, double brightLevel) {
    // Without the beauty stage the levels have nowhere to go and are dropped.
    if (beautyFilter_) {
        beautyFilter_->setBeautyLevel(beautyLevel);
        beautyFilter_->setBrightLevel(brightLevel);
    }
}

}  // namespace kx
