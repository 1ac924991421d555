// A stage of a filter graph: a target that is also a source. Its name may be read on any thread.
#pragma once

#include <QString>

#include "app/LiveKit/Image/ImageSource.h"

namespace kx {

class ImageFilter : public ImageSource, public ImageTarget {
public:
    /// The output is stretched to this size; an empty one follows the input.
    virtual void forceProcessingAtSize(platform::Size size) { forcedSize_ = size; }

    /// What the filter chooser shows of an effect: its title and the name of its picture. Empty for none.
    virtual QString name() const { return {}; }
    virtual QString effectImage() const { return {}; }

protected:
    virtual platform::Size outputSize(platform::Size input) const {
        return forcedSize_.isEmpty() ? input : forcedSize_;
    }

private:
    platform::Size forcedSize_;
};

using ImageFilterPtr = std::shared_ptr<ImageFilter>;

}  // namespace kx
