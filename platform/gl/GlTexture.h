// A 2D colour texture, clamped at its edges, filtered linearly unless a binding asks for the nearest texel.
// Make and use it inside a GlContext::Scope.
#pragma once

#include "platform/gl/GlObject.h"
#include "platform/media/PixelBuffer.h"

namespace platform {

class GlTexture {
public:
    /// Nearest is exact, and much cheaper in a software driver, where a program reads at texel centres only.
    enum class Filtering { linear, nearest };

    GlTexture();
    explicit GlTexture(const PixelBuffer& picture);

    /// Takes on the picture's size and colours; BGRA needs no conversion. Binds it to the active unit.
    /// False if the driver refuses, as it does a picture that is too large.
    bool upload(const PixelBuffer& picture);

    /// As upload(), with undefined colours.
    bool allocate(Size size);

    /// Leaves `unit` active.
    void bind(int unit = 0, Filtering filtering = Filtering::linear) const;

    unsigned name() const { return object_.name(); }
    Size size() const { return size_; }

private:
    bool store(Size size, const void* bgra);

    GlObject object_;
    Size size_;
    /// A setting of the texture object, so it is changed only when a binding asks for the other one.
    mutable Filtering filtering_ = Filtering::linear;
};

}  // namespace platform
