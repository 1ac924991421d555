// Whatever gives frames in a filter graph. It owns its targets. Any thread may wire up a graph that no frame
// has entered yet; after that it belongs to the processing queue.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "app/LiveKit/Image/ImageTarget.h"

namespace kx {

class ImageSource {
public:
    virtual ~ImageSource() = default;

    virtual void addTarget(std::shared_ptr<ImageTarget> target, int input = 0) {
        targets_.emplace_back(std::move(target), input);
    }
    virtual void removeAllTargets() { targets_.clear(); }

    /// Hands the frame to the targets, in the order in which they were added.
    void deliver(const ImageFramePtr& frame) const {
        for (const auto& [target, input] : targets_) {
            target->newFrame(frame, input);
        }
    }

private:
    std::vector<std::pair<std::shared_ptr<ImageTarget>, int>> targets_;
};

}  // namespace kx
