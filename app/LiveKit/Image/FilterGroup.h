// Several filters that act as one: the initial ones get its input, and the terminal one gives its output.
#pragma once

#include <vector>

#include "app/LiveKit/Image/ImageFilter.h"

namespace kx {

class FilterGroup : public ImageFilter {
public:
    void newFrame(const ImageFramePtr& frame, int input) override {
        for (const ImageFilterPtr& filter : initialFilters_) {
            filter->newFrame(frame, input);
        }
    }

    void addTarget(std::shared_ptr<ImageTarget> target, int input = 0) override {
        terminalFilter_->addTarget(std::move(target), input);
    }
    void removeAllTargets() override { terminalFilter_->removeAllTargets(); }
    void forceProcessingAtSize(platform::Size size) override { terminalFilter_->forceProcessingAtSize(size); }

protected:
    /// The subclass links the filters between these.
    void setFilters(std::vector<ImageFilterPtr> initialFilters, ImageFilterPtr terminalFilter) {
        initialFilters_ = std::move(initialFilters);
        terminalFilter_ = std::move(terminalFilter);
    }

private:
    std::vector<ImageFilterPtr> initialFilters_;
    ImageFilterPtr terminalFilter_;
};

}  // namespace kx
