/*
 * Creates a texture, fills it from BGRA memory and binds it for drawing. Both upload() and
 * allocate() end in store(), which picks between new storage and an update in place and records
 * the size that the driver accepted. That recorded size decides how the next upload goes.
 */
#include "platform/gl/GlTexture.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include "platform/media/PixelConversion.h"

namespace platform {
namespace {

constexpr int bytesPerPixel = 4;

GlObject makeTexture() {
    GLuint name = 0;
    glGenTextures(1, &name);
    return {name, [](GLuint texture) { glDeleteTextures(1, &texture); }};
}

}  // namespace

GlTexture::GlTexture() : object_(makeTexture()) {
    glBindTexture(GL_TEXTURE_2D, name());
    // GL's default minifying filter expects mipmaps, and there are none here; without this the
    // texture would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GlTexture::GlTexture(const PixelBuffer& picture) : GlTexture() {
    upload(picture);
}

bool GlTexture::upload(const PixelBuffer& picture) {
    // GL counts row length in whole pixels, so a stride that is no multiple of 4 needs a copy. The
    // copy is BGRA with a stride of 4 * width, so the recursion goes one level deep.
    if (picture.format() != PixelFormat::bgra || picture.stride() % bytesPerPixel != 0) {
        const PixelBufferPtr copy = PixelBuffer::create(PixelFormat::bgra, picture.size());
        copyPixels(picture, *copy);
        return upload(*copy);
    }
    // A stride of 448 bytes gives a row length of 112 pixels, even if the picture is 100 wide. The
    // setting belongs to the context, so it is put back to 0 for other uploads.
    glPixelStorei(GL_UNPACK_ROW_LENGTH_EXT, picture.stride() / bytesPerPixel);
    const bool stored = store(picture.size(), picture.data());
    glPixelStorei(GL_UNPACK_ROW_LENGTH_EXT, 0);
    return stored;
}

bool GlTexture::allocate(Size size) {
    return store(size, nullptr);
}

bool GlTexture::store(Size size, const void* bgra) {
    glGetError();  // Forgets an error of somebody else's.
    glBindTexture(GL_TEXTURE_2D, name());
    if (size == size_ && bgra) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.width, size.height, GL_BGRA_EXT, GL_UNSIGNED_BYTE, bgra);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, size.width, size.height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                     bgra);
    }
    const bool stored = glGetError() == GL_NO_ERROR;
    // After a failure the size is empty, so the next upload allocates storage anew.
    size_ = stored ? size : Size();
    return stored;
}

void GlTexture::bind(int unit, Filtering filtering) const {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, name());
    if (filtering != filtering_) {
        const GLint mode = filtering == Filtering::nearest ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mode);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mode);
        filtering_ = filtering;
    }
}

}  // namespace platform
