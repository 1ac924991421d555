// A 2D colour texture with linear filtering, clamped at its edges. Make and use it inside a GlContext::Scope.
#pragma once

#include "platform/gl/GlObject.h"
#include "platform/media/PixelBuffer.h"

namespace platform {

class GlTexture {
public:
    GlTexture();
    explicit GlTexture(const PixelBuffer& picture);

    /// Takes on the picture's size and colours; BGRA needs no conversion. Binds it to the active unit.
    /// False if the driver refuses, as it does a picture that is too large.
    bool upload(const PixelBuffer& picture);

    /// As upload(), with undefined colours.
    bool allocate(Size size);

    /// Leaves `unit` active.
    void bind(int unit = 0) const;

    unsigned name() const { return object_.name(); }
    Size size() const { return size_; }

private:
    bool store(Size size, const void* bgra);

    GlObject object_;
    Size size_;
};

}  // namespace platform
