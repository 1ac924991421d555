// Redraws pictures at another size, turned and flipped, on the GPU. It is made and used inside a
// GlContext::Scope, on its owner's thread.
#pragma once

#include <optional>

#include "framework/ve/modules/vrnd/Drawing.h"

namespace AVE {

class EGLBlitter {
public:
    /// The output's first row is the viewport's lowest, so a picture stays upright only with a flip of y.
    enum Flip { xBeforeRotation = 1, yBeforeRotation = 2, xAfterRotation = 4, yAfterRotation = 8 };

    /// The rotation is counter-clockwise. -1, with nothing changed, for an empty size.
    int updateCoords(platform::Size output, platform::Size input, int viewMode, int degrees, int flips);

    /// Nothing for a picture of another size than the configured one.
    std::optional<GlPicture> blit(const platform::PixelBuffer& picture);

    platform::Size inputSize() const { return input_; }

private:
    const platform::GlProgram program_ = makeProgram(GlStage::blitter);
    platform::GlTexture source_;
    RenderTarget target_{GlStage::blitter};
    platform::Size input_;
    platform::Size output_;
    std::optional<Quad> quad_;
};

}  // namespace AVE
