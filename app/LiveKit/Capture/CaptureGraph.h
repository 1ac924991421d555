// The camera's filter graph. Processing queue.
//
//   camera -> [crop] -> effect -> beauty -> output -> encoder
//                                                  -> [watermark] -> preview and local recording
#pragma once

#include <functional>
#include <optional>

#include "app/LiveKit/Configuration/JXLiveVideoConfiguration.h"
#include "app/LiveKit/Image/JXBeautyFilter.h"
#include "app/LiveKit/Objects/JXWatermark.h"

namespace kx {

class CaptureGraph {
public:
    struct Stages {
        ImageFilterPtr effect;
        bool beautyFace = true;
        double beautyLevel = JXBeautyFilter::defaultLevel;
        double brightLevel = JXBeautyFilter::defaultLevel;
        std::optional<JXWatermark> watermark;
    };
    using Sink = std::function<void(const platform::PixelBufferPtr&)>;

    CaptureGraph(const JXLiveVideoConfiguration& configuration, const Stages& stages, Sink toEncoder,
                 Sink toPreview);
    CaptureGraph(const CaptureGraph&) = delete;
    CaptureGraph& operator=(const CaptureGraph&) = delete;
    /// Frees the effect for another graph.
    ~CaptureGraph() { input_->removeAllTargets(); }

    void process(platform::PixelBufferPtr cameraPicture) const;
    void setLevels(double beautyLevel, double brightLevel);

private:
    ImageSource camera_;
    const ImageFilterPtr input_;
    const std::shared_ptr<JXBeautyFilter> beautyFilter_;
};

}  // namespace kx
