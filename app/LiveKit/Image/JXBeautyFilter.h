// Smooths skin, and sets tone and brightness. One thread at a time may change its levels, each from 0 to 1.
#pragma once

#include "app/LiveKit/Image/ShaderFilter.h"

namespace kx {

class JXBeautyFilter : public ShaderFilter {
public:
    static constexpr double defaultLevel = 0.5;

    JXBeautyFilter();

    double beautyLevel() const { return beautyLevel_; }
    void setBeautyLevel(double level);
    /// The default is neutral.
    double brightLevel() const { return brightLevel_; }
    void setBrightLevel(double level);
    /// Takes effect with the next setBeautyLevel().
    double toneLevel() const { return toneLevel_; }
    void setToneLevel(double level) { toneLevel_ = level; }

private:
    void setParams(float beauty, float tone);
    void setInputSize(platform::Size size) override;

    double beautyLevel_ = defaultLevel;
    double brightLevel_ = defaultLevel;
    double toneLevel_ = defaultLevel;
};

}  // namespace kx
