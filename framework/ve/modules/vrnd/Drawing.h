// What the engine's OpenGL stages share. All of it is made and used inside a GlContext::Scope, on its
// owner's thread. Stages share a context, so each sets all the state that it needs at every draw.
#pragma once

#include <optional>
#include <string>

#include "framework/ve/modules/vrnd/Quad.h"
#include "platform/gl/GlFramebuffer.h"

namespace AVE {

/// A picture between two stages. It stays on the GPU until somebody asks for its pixels.
class GlPicture {
public:
    /// Valid until the framebuffer is drawn into again.
    explicit GlPicture(platform::GlFramebuffer& drawn) : texture_(&drawn.texture()), framebuffer_(&drawn) {}
    GlPicture(const platform::GlTexture& uploaded, platform::PixelBufferPtr pixels)
        : texture_(&uploaded), pixels_(std::move(pixels)) {}

    const platform::GlTexture& texture() const { return *texture_; }
    platform::Size size() const { return texture_->size(); }

    /// Reads back at the first call. Null on failure.
    const platform::PixelBufferPtr& lock() { return pixels_ ? pixels_ : pixels_ = framebuffer_->read(); }

private:
    const platform::GlTexture* texture_;
    platform::GlFramebuffer* framebuffer_ = nullptr;
    platform::PixelBufferPtr pixels_;
};

/// The stages that draw, each of which logs its failures in words of its own.
enum class GlStage { filter, waterMark, blitter, view };

/// A framebuffer that follows the size of the pictures.
class RenderTarget {
public:
    explicit RenderTarget(GlStage owner) : owner_(owner) {}

    /// Bound and black; null if the driver refuses the size.
    platform::GlFramebuffer* begin(platform::Size size);

private:
    GlStage owner_;
    std::optional<platform::GlFramebuffer> framebuffer_;
};

/// Logs a failure in the words of `owner`; such a program draws nothing.
platform::GlProgram makeProgram(GlStage owner,
                                std::string_view fragmentShader = platform::GlProgram::plainFragmentShader,
                                std::string_view vertexShader = platform::GlProgram::plainVertexShader);

/// Draws into the bound framebuffer, whose first row is at y = -1. With `blended` the texture's alpha counts.
void drawTexture(const platform::GlProgram& program, const platform::GlTexture& texture, const Quad& quad,
                 bool blended = false);

/// A watermark: its image, named "asset:NAME" or "file:PATH", and its place in the picture.
class WaterMarkImage {
public:
    void setPath(std::string path);
    void setRect(platform::Rect rect) { rect_ = rect; }

    /// Whether there is something to draw. An image that does not load is tried again each time.
    bool load();
    /// After load(), upright over a picture that has that size in that outline.
    void draw(const platform::GlProgram& program, const Quad& outline, platform::Size picture) const;

private:
    std::string path_;
    platform::Rect rect_{-1, -1, 0, 0};
    std::optional<platform::GlTexture> texture_;
};

}  // namespace AVE
