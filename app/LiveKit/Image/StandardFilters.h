// General-purpose filters that the camera's effects are made of.
#pragma once

#include <QPointF>

#include "app/LiveKit/Image/FilterGroup.h"
#include "app/LiveKit/Image/ShaderFilter.h"

namespace kx {

/// Replaces colours from the table at input 1: 8 x 8 tiles, one for each blue, of 64 reds by 64 greens.
class LookupFilter : public ShaderFilter {
public:
    explicit LookupFilter(float intensity);
};

/// Square blocks within a circle. Lengths are shares of the picture's width.
class PixellatePositionFilter : public ShaderFilter {
public:
    PixellatePositionFilter(float blockWidth, QPointF centre, float radius);

private:
    void setInputSize(platform::Size size) override;
};

/// Sharp between two heights, and more and more blurred beyond. Levels are shares of the picture's height.
class TiltShiftFilter : public FilterGroup {
public:
    TiltShiftFilter(float topFocusLevel, float bottomFocusLevel, float focusFallOffRate,
                    float blurRadiusPixels);
};

/// Turns the picture about its centre, in texture coordinates: the aspect ratio is ignored.
class TransformFilter : public ShaderFilter {
public:
    explicit TransformFilter(float radians);
};

/// Fades from input 0 to input 1.
class DissolveBlendFilter : public ShaderFilter {
public:
    explicit DissolveBlendFilter(float mix);
};

}  // namespace kx
