// Where a picture's four corners lie in a viewport, with y running upwards. A plain value.
#pragma once

#include "platform/gl/GlProgram.h"
#include "platform/media/Geometry.h"

namespace AVE {

/// 0 to 3, for any multiple of 90.
int quarterTurns(int degrees);

/// 0 is letter-box and 1 is clip; every other value stretches.
platform::ContentMode contentMode(int viewMode);

class Quad {
public:
    /// Centred in `view`, in the shape that `picture` has after `turns`, but not yet turned.
    static Quad placed(platform::Size picture, int turns, platform::Size view, platform::ContentMode mode);

    /// The part of it that `area` covers, in pixels from the top left of a picture of that size.
    Quad part(platform::Rect area, platform::Size picture) const;

    /// Turns the picture counter-clockwise within the same outline.
    Quad& turn(int turns);
    Quad& flip(bool leftRight, bool topBottom);

    /// Draws a whole texture, its first row along the edge that was at the top before any turn or flip.
    void draw(const platform::GlProgram& program) const;

private:
    struct Corner {
        float x;
        float y;
    };

    Quad(float left, float bottom, float right, float top)
        : corners_{{{left, bottom}, {right, bottom}, {left, top}, {right, top}}} {}

    std::array<Corner, 4> corners_;
};

}  // namespace AVE
