// How well a text reads where it has been drawn: the contrast of its colour against what lies right around
// its strokes in a screenshot, whether that is an outline, a backing or the picture itself. Main thread.
#pragma once

#include <QColor>
#include <QImage>
#include <optional>

namespace test {

/// Of two colours by their relative luminance: 1 for the same, 21 for black and white.
double contrastRatio(const QColor& one, const QColor& other);

/// The strokes of `ink` in `image` are its pixels of about that colour; around them lies a ring of pixels two
/// wide. The median luminance of the ring stands for what lies behind the text, as an eye takes it in across
/// the smoothed edge. None if the image holds no stroke of that colour.
std::optional<double> textContrast(const QImage& image, const QColor& ink);

}  // namespace test
