// What all image filters share: the processing queue, and an OpenGL context with its reusable textures.
// Any thread may post to the queue; the rest belongs to it.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/SerialQueue.h"
#include "platform/gl/GlFramebuffer.h"

namespace kx {

class ImageContext {
public:
    platform::SerialQueue queue{"image-filters"};

    /// Made on first use, so a graph without shaders needs no driver. Null if the machine has none.
    const std::shared_ptr<platform::GlContext>& gl();

    // Inside a scope of gl(). Each is handed out again once its last user has let go.
    std::shared_ptr<platform::GlTexture> upload(const platform::PixelBuffer& picture);
    std::shared_ptr<platform::GlFramebuffer> framebuffer(platform::Size size);

    /// Waits for all drawing.
    void finish();

private:
    std::optional<std::shared_ptr<platform::GlContext>> gl_;
    std::vector<std::shared_ptr<platform::GlTexture>> textures_;
    std::vector<std::shared_ptr<platform::GlFramebuffer>> framebuffers_;
};

ImageContext& imageContext();

}  // namespace kx
