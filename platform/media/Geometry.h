// Sizes and rectangles in pixels, and how a picture is placed in a frame of another shape. Any thread.
#pragma once

namespace platform {

struct Size {
    int width = 0;
    int height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    Size transposed() const { return {height, width}; }
    bool operator==(const Size&) const = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    Size size() const { return {width, height}; }
    bool operator==(const Rect&) const = default;
};

enum class ContentMode {
    fit = 0,   ///< All of the picture, with bars.
    fill = 1,  ///< All of the frame, with the picture's excess cut off.
    stretch = 2,
};

/// Where `picture` lies, centred, in `frame`. With `fill` the result overhangs the frame.
Rect placePicture(Size picture, Size frame, ContentMode mode);

}  // namespace platform
