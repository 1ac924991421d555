/*
 * Holds the one GL context of the filters and pools of textures and framebuffers that are reused
 * by size. A pooled item is free once its user lets go of the shared pointer, so nothing is handed
 * back explicitly. The pools have no lock, so calls must not overlap.
 */
#include "app/LiveKit/Image/ImageContext.h"

#include <algorithm>

#include <GLES2/gl2.h>

#include "app/Common/Log/Logger.h"

namespace kx {
namespace {

/// A graph needs fewer than this at once; more are left over from earlier ones.
constexpr std::size_t maxIdle = 4;

template <typename Item, typename Make>
std::shared_ptr<Item> reuse(std::vector<std::shared_ptr<Item>>& items, platform::Size size, Make make) {
    // A count of 1 means that only the pool still holds the item.
    const auto isIdle = [](const std::shared_ptr<Item>& item) { return item.use_count() == 1; };
    for (const auto& item : items) {
        if (isIdle(item) && item->size() == size) {
            return item;
        }
    }
    // With five idle items and no match, all five go; with four, they stay.
    if (static_cast<std::size_t>(std::ranges::count_if(items, isIdle)) > maxIdle) {
        std::erase_if(items, isIdle);
    }
    return items.emplace_back(make());
}

}  // namespace

// A failed attempt is remembered as null, so it is logged once and not repeated. Callers must
// check for null.
const std::shared_ptr<platform::GlContext>& ImageContext::gl() {
    if (!gl_) {
        gl_ = platform::GlContext::create();
        if (!*gl_) {
            logError("No EGL driver: the camera's filters are off. Install libegl-mesa0");
        }
    }
    return *gl_;
}

std::shared_ptr<platform::GlTexture> ImageContext::upload(const platform::PixelBuffer& picture) {
    auto texture = reuse(textures_, picture.size(), [] { return std::make_shared<platform::GlTexture>(); });
    texture->upload(picture);
    return texture;
}

std::shared_ptr<platform::GlFramebuffer> ImageContext::framebuffer(platform::Size size) {
    return reuse(framebuffers_, size, [size] { return std::make_shared<platform::GlFramebuffer>(size); });
}

void ImageContext::finish() {
    // Waits for the GPU only if a context exists, and does not create one just for this.
    if (gl_ && *gl_) {
        const platform::GlContext::Scope scope(*gl_);
        glFinish();
    }
}

ImageContext& imageContext() {
    // Never deleted, so no GL object is destroyed during static destruction at exit.
    static auto* const context = new ImageContext;
    return *context;
}

}  // namespace kx
