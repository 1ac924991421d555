/*
 * Starts a quad centred and upright, then turns and flips it by swapping or negating its corners
 * in place. They stay listed as the picture's bottom left, bottom right, top left and top right,
 * which lets draw pair them with fixed texture coordinates.
 */
#include "framework/ve/modules/vrnd/Quad.h"

#include <cmath>

namespace AVE {
namespace {

using platform::ContentMode;

float ratio(int numerator, int denominator) {
    return static_cast<float>(numerator) / static_cast<float>(denominator);
}

}  // namespace

int quarterTurns(int degrees) {
    // -90 becomes 270 and then 3; 450 becomes 5 and then 1, which is why the last remainder is
    // needed.
    return (degrees % 360 + 360) / 90 % 4;
}

ContentMode contentMode(int viewMode) {
    return viewMode == 0 ? ContentMode::fit : viewMode == 1 ? ContentMode::fill : ContentMode::stretch;
}

Quad Quad::placed(platform::Size picture, int turns, platform::Size view, ContentMode mode) {
    const platform::Size shown = turns % 2 == 0 ? picture : picture.transposed();
    // A 200x100 picture in a 100x100 view gives 2: fit then yields x 1 and y 0.5, while fill
    // yields x 2 and y 1, with the sides outside the viewport.
    const float excess =
        mode == ContentMode::stretch ? 1 : ratio(shown.width, shown.height) / ratio(view.width, view.height);
    const bool spansWidth = (excess > 1) == (mode == ContentMode::fit);
    const float x = spansWidth ? 1 : excess;
    const float y = spansWidth ? 1 / excess : 1;
    return {-x, -y, x, y};
}

// Takes corners 0 and 3 as bottom left and top right, so it has to be called before any turn or
// flip.
Quad Quad::part(platform::Rect area, platform::Size picture) const {
    const auto across = [&](int x) {
        return std::lerp(corners_[0].x, corners_[3].x, ratio(x, picture.width));
    };
    const auto down = [&](int y) {
        return std::lerp(corners_[3].y, corners_[0].y, ratio(y, picture.height));
    };
    return {across(area.x), down(area.y + area.height), across(area.x + area.width), down(area.y)};
}

Quad& Quad::turn(int turns) {
    while (turns-- > 0) {
        // The picture's bottom left moves to the bottom right, and the other corners follow
        // counter-clockwise.
        corners_ = {corners_[1], corners_[3], corners_[0], corners_[2]};
    }
    return *this;
}

Quad& Quad::flip(bool leftRight, bool topBottom) {
    for (Corner& corner : corners_) {
        corner = {leftRight ? -corner.x : corner.x, topBottom ? -corner.y : corner.y};
    }
    return *this;
}

void Quad::draw(const platform::GlProgram& program) const {
    constexpr platform::GlQuad firstRowAtTop{0, 1, 1, 1, 0, 0, 1, 0};
    const auto [a, b, c, d] = corners_;
    program.draw({a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y}, firstRowAtTop);
}

}  // namespace AVE
