// The mix's picture: black, with pictures scaled into their rectangles over it, the lowest layer first. What
// falls outside the picture is cut off.
//
// One thread at a time may use it.
#pragma once

#include <vector>

#include "standins/stream/MediaHandles.h"

namespace standins {

class MixCanvas {
public:
    struct Layer {
        const AVFrame* picture = nullptr;  ///< Nothing is drawn for a layer without one.
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
    };

    MixCanvas(int width, int height);

    /// A new picture in YUV 4:2:0, of the canvas's size; null if none could be made.
    FramePtr compose(const std::vector<Layer>& layers);

private:
    void draw(AVFrame& canvas, const Layer& layer, std::size_t index);

    const int width_;
    const int height_;
    // Kept from picture to picture, by layer: a scaler, and its picture of the rectangle's size.
    std::vector<ScalerPtr> scalers_;
    std::vector<FramePtr> scaled_;
};

}  // namespace standins
