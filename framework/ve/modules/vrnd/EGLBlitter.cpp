/*
 * Draws a picture into a render target through a quad worked out beforehand. updateCoords has to
 * succeed first, as it stores both sizes and the quad; blit then uploads a picture of the
 * configured input size, opens the target at the output size and draws the texture over the quad.
 * The geometry stays in use until the next updateCoords that succeeds.
 */
#include "framework/ve/modules/vrnd/EGLBlitter.h"

#include <GLES2/gl2.h>

#include "framework/ve/engine/base/Log.h"

namespace AVE {
namespace {

void logCoords(platform::Size output, platform::Size input, int viewMode, int degrees, int flips) {
    using platform::ContentMode;
    constexpr std::array modeNames = {"letter-box", "clip", "stretch"};
    // Guards the index into modeNames: mode 5, for instance, is logged as an error.
    const bool isKnown = viewMode >= 0 && viewMode < std::ssize(modeNames);
    // How much of the input the output shows, in the input's pixels.
    const auto opposite = viewMode == 0   ? ContentMode::fill
                          : viewMode == 1 ? ContentMode::fit
                                          : ContentMode::stretch;
    const platform::Size turned = quarterTurns(degrees) % 2 == 0 ? input : input.transposed();
    const platform::Size shown =
        isKnown ? platform::placePicture(output, turned, opposite).size() : platform::Size();
    CLog::DBG("[DEBUG] *********** UpdateCoords ******************* \n");
    CLog::DBG("\timg[%d,%d] view[%d,%d] rnd[%d,%d] rotate[%d] flip[0x%x] mode[%s]\n", input.width,
              input.height, output.width, output.height, shown.width, shown.height, degrees, flips,
              isKnown ? modeNames[viewMode] : "error");
}

}  // namespace

int EGLBlitter::updateCoords(platform::Size output, platform::Size input, int viewMode, int degrees,
                             int flips) {
    // Quad::placed divides by the heights and by the view's ratio, so an empty size has to be
    // refused here.
    if (output.isEmpty() || input.isEmpty()) {
        return -1;
    }
    output_ = output;
    input_ = input;
    const int turns = quarterTurns(degrees);
    // The calls act on the corners one after another, so their order gives the flags their
    // meaning: with one quarter turn, a left-right flip before it equals a top-bottom flip after
    // it.
    quad_ = Quad::placed(input, turns, output, contentMode(viewMode))
                .flip(flips & xBeforeRotation, flips & yBeforeRotation)
                .turn(turns)
                .flip(flips & xAfterRotation, flips & yAfterRotation);
    logCoords(output, input, viewMode, degrees, flips);
    return 0;
}

std::optional<GlPicture> EGLBlitter::blit(const platform::PixelBuffer& picture) {
    // input_ and quad_ are set together, so a picture that passes this test also finds a quad to
    // be drawn with.
    if (picture.size() != input_) {
        CLog::RT("[ERROR] eglblitter: width:%d height:%d m_nImgWidth:%d m_nImgHeight:%d \n", picture.width(),
                 picture.height(), input_.width, input_.height);
        return std::nullopt;
    }
    if (!source_.upload(picture)) {
        CLog::RT("[ERROR] eglblitter: create texture error[%d]\n", glGetError());
        return std::nullopt;
    }
    auto* framebuffer = target_.begin(output_);
    if (!framebuffer) {
        return std::nullopt;
    }
    drawTexture(program_, source_, *quad_);
    return GlPicture(*framebuffer);
}

}  // namespace AVE
