/*
 * Ties a texture to a framebuffer object so that drawing lands in it, records once whether the
 * driver accepts the pair, and copies the pixels out into pooled buffers.
 */
#include "platform/gl/GlFramebuffer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace platform {
namespace {

GlObject makeFramebuffer() {
    GLuint name = 0;
    glGenFramebuffers(1, &name);
    return {name, [](GLuint framebuffer) { glDeleteFramebuffers(1, &framebuffer); }};
}

}  // namespace

GlFramebuffer::GlFramebuffer(Size size) : object_(makeFramebuffer()) {
    texture_.allocate(size);
    // The attachment and the check below act on whichever framebuffer is bound, so this one must
    // be bound first.
    bind();
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_.name(), 0);
    complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void GlFramebuffer::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, object_.name());
    glViewport(0, 0, size().width, size().height);
}

void GlFramebuffer::clear() const {
    bind();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}

PixelBufferPtr GlFramebuffer::read() {
    // An incomplete framebuffer takes nothing from the pool, and null then goes straight to the
    // caller.
    PixelBufferPtr picture = complete_ ? pool_.acquire(PixelFormat::bgra, size()) : nullptr;
    if (picture) {
        bind();
        glReadPixels(0, 0, size().width, size().height, GL_BGRA_EXT, GL_UNSIGNED_BYTE, picture->data());
    }
    return picture;
}

}  // namespace platform
