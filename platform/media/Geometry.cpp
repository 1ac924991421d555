/*
 * Scales a picture by one common factor and centres it in the frame, or stretches it over the
 * whole frame.
 */
#include "platform/media/Geometry.h"

#include <algorithm>
#include <cmath>

namespace platform {

Rect placePicture(Size picture, Size frame, ContentMode mode) {
    // An empty picture would divide by zero below.
    if (mode == ContentMode::stretch || picture.isEmpty()) {
        return {0, 0, frame.width, frame.height};
    }
    const double across = static_cast<double>(frame.width) / picture.width;
    const double down = static_cast<double>(frame.height) / picture.height;
    // For 400x300 in 800x800 the factors are 2 and 2.67: fit gives {0, 100, 800, 600}, fill gives
    // {-133, 0, 1067, 800}.
    const double scale = mode == ContentMode::fit ? std::min(across, down) : std::max(across, down);
    const int width = static_cast<int>(std::lround(picture.width * scale));
    const int height = static_cast<int>(std::lround(picture.height * scale));
    return {(frame.width - width) / 2, (frame.height - height) / 2, width, height};
}

}  // namespace platform
