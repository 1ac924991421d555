#include "framework/ve/modules/vrnd/Drawing.h"

#include <GLES2/gl2.h>

#include "framework/ve/engine/base/Log.h"
#include "platform/media/Image.h"
#include "platform/storage/Folders.h"

namespace AVE {
namespace {

platform::PixelBufferPtr loadNamedImage(std::string_view path) {
    constexpr std::string_view assetPrefix = "asset:";
    constexpr std::string_view filePrefix = "file:";
    if (path.starts_with(assetPrefix)) {
        const auto name = std::filesystem::path(path.substr(assetPrefix.size())).filename();
        return platform::loadImage(platform::folders::resources() / "pictures" / name +=
                                   name.has_extension() ? "" : ".png");
    }
    return path.starts_with(filePrefix) ? platform::loadImage(path.substr(filePrefix.size())) : nullptr;
}

}  // namespace

platform::GlFramebuffer* RenderTarget::begin(platform::Size size) {
    if (!framebuffer_ || framebuffer_->size() != size) {
        framebuffer_.emplace(size);
        CLog::RT("[INFO] %s -- stride[%d].\n", owner_, size.width * 4);
    }
    if (!framebuffer_->isComplete()) {
        CLog::RT("[ERROR] %s: create texture error[%d]\n", owner_, glGetError());
        return nullptr;
    }
    glDisable(GL_BLEND);
    framebuffer_->bind();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return &*framebuffer_;
}

platform::GlProgram makeProgram(const char* owner, std::string_view fragmentShader,
                                std::string_view vertexShader) {
    using Failure = platform::GlProgram::Failure;
    platform::GlProgram program(vertexShader, fragmentShader);
    switch (program.failure()) {
    case Failure::none: break;
    case Failure::vertexShader: CLog::RT("[ERROR] %s: compile vertex shader error\n", owner); break;
    case Failure::fragmentShader: CLog::RT("[ERROR] %s: compile fragment shader error\n", owner); break;
    case Failure::link: CLog::RT("[ERROR] %s: link program error\n", owner); break;
    }
    return program;
}

void drawTexture(const platform::GlProgram& program, const platform::GlTexture& texture, const Quad& quad,
                 bool blended) {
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
    texture_.reset();
}

bool WaterMarkImage::load() {
    if (rect_.x < 0 || rect_.y < 0) {
        return false;
    }
    if (const auto image = texture_ ? nullptr : loadNamedImage(path_);
        image && !texture_.emplace().upload(*image)) {
        CLog::RT("[ERROR] watermark: create texture error[%d]\n", glGetError());
        texture_.reset();
    }
    return texture_.has_value();
}

void WaterMarkImage::draw(const platform::GlProgram& program, const Quad& outline,
                          platform::Size picture) const {
    drawTexture(program, *texture_, outline.part(rect_, picture).flip(false, true), true);
}

}  // namespace AVE
