/*
 * Gives the OpenGL stages a cleared target, compiled programs, textured quads and a watermark.
 * RenderTarget::begin binds the framebuffer that drawTexture then draws into, with a program from
 * makeProgram. WaterMarkImage loads its image when it is first needed and draws it through
 * drawTexture with blending on. Failures are logged in the words of the stage that GlStage names.
 */
#include "framework/ve/modules/vrnd/Drawing.h"

#include <array>

#include <GLES2/gl2.h>

#include "framework/ve/engine/base/Log.h"
#include "platform/media/Image.h"
#include "platform/storage/Folders.h"

namespace AVE {
namespace {

using Failure = platform::GlProgram::Failure;

constexpr int bytesPerPixel = 4;

// For an asset only the file name counts: "asset:a/logo" leads to logo.png in the pictures folder.
// A path with neither prefix, such as an empty one, gives null.
platform::PixelBufferPtr loadNamedImage(std::string_view path) {
    constexpr std::string_view assetPrefix = "asset:";
    constexpr std::string_view filePrefix = "file:";
    if (path.starts_with(assetPrefix)) {
        const auto name = std::filesystem::path(path.substr(assetPrefix.size())).filename();
        // The += binds more weakly than /, so the ending is appended to the whole path without a
        // separator.
        return platform::loadImage(platform::folders::resources() / "pictures" / name +=
                                   name.has_extension() ? "" : ".png");
    }
    return path.starts_with(filePrefix) ? platform::loadImage(path.substr(filePrefix.size())) : nullptr;
}

void logStride(GlStage owner, int stride) {
    switch (owner) {
    case GlStage::filter: CLog::RT("[INFO] filter -- stride[%d].\n", stride); break;
    case GlStage::waterMark: CLog::RT("[INFO] watermark -- stride[%d].\n", stride); break;
    case GlStage::blitter: CLog::RT("[INFO] blitter -- stride[%d].\n", stride); break;
    case GlStage::view: CLog::RT("[INFO] video rnd -- stride[%d].\n", stride); break;
    }
}

void logTextureError(GlStage owner, unsigned error) {
    switch (owner) {
    case GlStage::filter: CLog::RT("[ERROR] vcap filter: create texture error[%d]\n", error); break;
    case GlStage::waterMark: CLog::RT("[ERROR] watermark: create texture error[%d]\n", error); break;
    case GlStage::blitter: CLog::RT("[ERROR] eglblitter: create texture error[%d]\n", error); break;
    // The view draws its watermark with the picture, and names that stage for both.
    case GlStage::view: CLog::RT("[ERROR] watermark: create texture error[%d]\n", error); break;
    }
}

/// What each stage logs of each failure, in the order of GlProgram::Failure. The watermark speaks of its
/// fragment shader as the blitter does, whose shaders it shares.
constexpr std::array<std::array<const char*, 7>, 4> programFailureLines{{
    {"", "[ERROR] vcap filter: create program error\n", "[ERROR] vcap filter: create vertex shader error\n",
     "[ERROR] vcap filter: compile vertex shader error\n",
     "[ERROR] vcap filter: create fragment shader error\n",
     "[ERROR] vcap filter: compile fragment shader error\n", "[ERROR] vcap filter: link program error\n"},
    {"", "[ERROR] watermark: create program error\n", "[ERROR] watermark: create vertex shader error\n",
     "[ERROR] watermark: compile vertex shader error\n", "[ERROR] eglblitter: create fragment shader error\n",
     "[ERROR] eglblitter: compile fragment shader error\n", "[ERROR] watermark: link program error\n"},
    {"", "[ERROR] eglblitter: create program error\n", "[ERROR] eglblitter: create vertex shader error\n",
     "[ERROR] eglblitter: compile vertex shader error\n",
     "[ERROR] eglblitter: create fragment shader error\n",
     "[ERROR] eglblitter: compile fragment shader error\n", "[ERROR] eglblitter: link program error\n"},
    {"", "[ERROR] video rnd: create program error\n", "[ERROR] video rnd: create vertex shader error\n",
     "[ERROR] video rnd: compile vertex shader error\n", "[ERROR] video rnd: create fragment shader error\n",
     "[ERROR] video rnd: compile fragment shader error\n", "[ERROR] video rnd: link program error\n"},
}};

}  // namespace

platform::GlFramebuffer* RenderTarget::begin(platform::Size size) {
    if (!framebuffer_ || framebuffer_->size() != size) {
        // Replaces the old framebuffer, so a GlPicture drawn into it must no longer be used. As
        // long as the size stays the same, the framebuffer is reused and no stride is logged.
        framebuffer_.emplace(size);
        logStride(owner_, size.width * bytesPerPixel);
    }
    // An incomplete framebuffer is kept, so further calls with the same size fail and log again;
    // only another size brings a new attempt.
    if (!framebuffer_->isComplete()) {
        logTextureError(owner_, glGetError());
        return nullptr;
    }
    // An opaque drawTexture does not switch blending off before it draws, so it relies on this.
    glDisable(GL_BLEND);
    framebuffer_->bind();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return &*framebuffer_;
}

platform::GlProgram makeProgram(GlStage owner, std::string_view fragmentShader,
                                std::string_view vertexShader) {
    platform::GlProgram program(vertexShader, fragmentShader);
    if (program.failure() != Failure::none) {
        // Both enums serve as indexes, so their order must match the table; entry 0 of each row
        // stands for no failure. If an enum outgrows the table, at() throws instead of reading
        // past it.
        CLog::RT("%s", programFailureLines.at(static_cast<std::size_t>(owner))
                           .at(static_cast<std::size_t>(program.failure())));
    }
    return program;
}

void drawTexture(const platform::GlProgram& program, const platform::GlTexture& texture, const Quad& quad,
                 bool blended) {
    // At a source alpha of 0.5 over an opaque pixel, the alpha becomes 0.5 + 1 * 0.5 = 1. With the
    // colour factors it would be 0.25 + 0.5 = 0.75. The colour is multiplied by alpha here, so the
    // texture must not be premultiplied.
    if (blended) {
        glEnable(GL_BLEND);
        // What lies below stays as opaque as it was.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    program.setTexture("frame", texture);
    quad.draw(program);
    glDisable(GL_BLEND);
}

void WaterMarkImage::setPath(std::string path) {
    path_ = std::move(path);
    // load() reads the path only while there is no texture, so without this the old image would
    // stay.
    texture_.reset();
}

bool WaterMarkImage::load() {
    // A negative corner means no watermark, which is also the state before setRect. Checked first,
    // so that no image is loaded in vain.
    if (rect_.x < 0 || rect_.y < 0) {
        return false;
    }
    // With a texture in place the image is null and the block is skipped. If the upload fails,
    // emplace has already filled the optional, so it is reset; otherwise load() would report
    // success and never try again.
    if (const auto image = texture_ ? nullptr : loadNamedImage(path_);
        image && !texture_.emplace().upload(*image)) {
        CLog::RT("[ERROR] watermark: create texture error[%d]\n", glGetError());
        texture_.reset();
    }
    return texture_.has_value();
}

// Dereferences texture_ without a check, so load() must have returned true since the last setPath.
void WaterMarkImage::draw(const platform::GlProgram& program, const Quad& outline,
                          platform::Size picture) const {
    drawTexture(program, *texture_, outline.part(rect_, picture).flip(false, true), true);
}

}  // namespace AVE
