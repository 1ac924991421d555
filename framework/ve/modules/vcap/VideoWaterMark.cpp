/*
 * Draws the picture into a target of its own, then the image over it with the same program.
 * Without a loaded image or a framebuffer it returns before the program is built.
 */
#include "framework/ve/modules/vcap/VideoWaterMark.h"

namespace AVE {

std::optional<GlPicture> VideoWaterMark::blit(const GlPicture& picture) {
    auto* framebuffer = image_.load() ? target_.begin(picture.size()) : nullptr;
    if (!framebuffer) {
        return std::nullopt;
    }
    if (!program_) {
        program_.emplace(makeProgram(GlStage::waterMark));
    }
    const Quad whole = Quad::placed(picture.size(), 0, picture.size(), platform::ContentMode::stretch);
    drawTexture(*program_, picture.texture(), Quad(whole).flip(false, true));
    image_.draw(*program_, whole, picture.size());
    return GlPicture(*framebuffer);
}

}  // namespace AVE
