/*
 * Runs a picture through a chain of shader passes, each reading what the one before it gave. The
 * setters only store values; doRender takes them over through applyChanges before the first pass,
 * so filters are built and dropped there. If a pass gets no framebuffer, its input goes on in its
 * place.
 */
#include "framework/ve/modules/vcap/beauty/VideoCapFilter.h"

namespace AVE {

using Pass = VideoProcessFilter::Pass;

GlPicture VideoCapFilter::doRender(const GlPicture& source) {
    applyChanges();
    const GlPicture picture = beauty_ ? beautify(source) : source;
    return lookFilter_ ? renderPass(*lookFilter_, picture) : picture;
}

void VideoCapFilter::applyChanges() {
    if (features_ <= 0) {
        beauty_.reset();
    } else {
        Beauty& beauty = beauty_ ? *beauty_ : beauty_.emplace();
        beauty.bilateral.step = polishStep_;
        beauty.bilateral.factor = polishFactor_;
        beauty.whiten.factor = whitenFactor_;
        beauty.sharpen.sharpness = sharpenFactor_;
    }
    // The new number is remembered even when it is no look. Going from 3 to 20 builds a filter,
    // gets -1 and drops it once, not again for each picture.
    if (std::exchange(look_, requestedLook_) != requestedLook_ &&
        (look_ < 1 || lookFilter_.emplace().setColorMatrix(look_) < 0)) {
        lookFilter_.reset();
    }
}

GlPicture VideoCapFilter::beautify(const GlPicture& source) {
    GlPicture picture = source;
    // Without smoothing, the skin layer would only be blended with itself.
    if (features_ & polish) {
        GlPicture skin = renderPass(beauty_->skinDetect, source);
        skin = renderPass(beauty_->bilateral, skin, Pass::horizontal);
        skin = renderPass(beauty_->bilateral, skin, Pass::vertical);
        picture = renderPass(beauty_->blend, source, Pass::horizontal, &skin.texture());
    }
    if (features_ & whiten) {
        picture = renderPass(beauty_->whiten, picture);
    }
    return features_ & sharpen ? renderPass(beauty_->sharpen, picture) : picture;
}

GlPicture VideoCapFilter::renderPass(VideoProcessFilter& filter, const GlPicture& input, Pass pass,
                                     const platform::GlTexture* secondInput) {
    // The targets take turns, so a pass does not draw into the texture it reads. The count moves
    // only on success, which keeps the last result out of the next pass's target.
    auto* framebuffer = targets_[passCount_ % targets_.size()].begin(input.size());
    if (!framebuffer) {
        return input;
    }
    ++passCount_;
    filter.draw(input.texture(), pass, secondInput);
    return GlPicture(*framebuffer);
}

}  // namespace AVE
