// Whatever takes frames in a filter graph. Processing queue.
#pragma once

#include <functional>

#include "app/LiveKit/Image/ImageFrame.h"

namespace kx {

class ImageTarget {
public:
    virtual ~ImageTarget() = default;

    /// Inputs count from 0.
    virtual void newFrame(const ImageFramePtr& frame, int input) = 0;
};

/// A target that is a function.
class ImageSink : public ImageTarget {
public:
    explicit ImageSink(std::function<void(const ImageFramePtr&)> take) : take_(std::move(take)) {}

    void newFrame(const ImageFramePtr& frame, int /*input*/) override { take_(frame); }

private:
    std::function<void(const ImageFramePtr&)> take_;
};

}  // namespace kx
