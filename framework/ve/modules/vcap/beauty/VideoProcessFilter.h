// The passes of the beauty chain, each a shader over the whole picture. They are made and used inside a
// GlContext::Scope, on the camera queue.
#pragma once

#include <string>

#include "framework/ve/modules/vrnd/Drawing.h"

namespace AVE {

class VideoProcessFilter {
public:
    /// A separable filter takes two passes.
    enum class Pass { horizontal = 1, vertical = 2 };

    virtual ~VideoProcessFilter() = default;

    /// Into the bound framebuffer, which has the input's size.
    void draw(const platform::GlTexture& input, Pass pass = Pass::horizontal,
              const platform::GlTexture* secondInput = nullptr);

protected:
    /// `body` follows the declarations that all passes share.
    explicit VideoProcessFilter(const std::string& body) : program_(build(body)) {}

    static platform::GlProgram build(const std::string& body);
    /// Sets the vec2 `texelStep` to that many texels along the pass's axis.
    void setTexelStep(float texels, platform::Size size, Pass pass) const;
    virtual void setUniforms(platform::Size /*size*/, Pass /*pass*/) const {}

    platform::GlProgram program_;
};

/// Clears the alpha of everything that is too dark to be skin.
struct VideoProcessSkinDetectFilter : VideoProcessFilter {
    VideoProcessSkinDetectFilter();
};

/// Smooths, but not across edges.
struct VideoProcessBilateralFilter : VideoProcessFilter {
    VideoProcessBilateralFilter();
    void setUniforms(platform::Size size, Pass pass) const override;

    float step = 3;
    float factor = 4;
};

/// Mixes in up to half of the second input, by that input's alpha.
struct VideoProcessAlphaBlendFilter : VideoProcessFilter {
    VideoProcessAlphaBlendFilter();
};

struct VideoProcessWhitenFilter : VideoProcessFilter {
    VideoProcessWhitenFilter();
    void setUniforms(platform::Size size, Pass pass) const override;

    float factor = 0.5F;
};

struct VideoProcessSharpenFilter : VideoProcessFilter {
    VideoProcessSharpenFilter();
    void setUniforms(platform::Size size, Pass pass) const override;

    float sharpness = 1;
};

/// One of thirteen looks, each a colour matrix.
class VideoProcessCustomizedFilter : public VideoProcessFilter {
public:
    VideoProcessCustomizedFilter();

    /// The looks count from 1. Returns the look's place in the table, or -1 with the matrix unchanged.
    int setColorMatrix(int look);
};

struct VideoProcessPassThroughFilter : VideoProcessFilter {
    VideoProcessPassThroughFilter();
};

class VideoProcessGaussianBlurFilter : public VideoProcessFilter {
public:
    VideoProcessGaussianBlurFilter();

    /// Builds the shader anew, with one interpolated sample for each pair of texels.
    void setBlurRadisAndSigma(int radius, float sigma);

    float stepOffset = 4;

private:
    void setUniforms(platform::Size size, Pass pass) const override;

    int radius_ = 4;
    float sigma_ = 2;
};

/// Lays the second input over the first, or the first over the second when `srcDirection` is 1.
struct VideoProcessOverlayFilter : VideoProcessFilter {
    VideoProcessOverlayFilter();
    void setUniforms(platform::Size size, Pass pass) const override;

    float srcDirection = 0;
    float multifyVal = 0;  ///< The share of the product of the two.
    float overlayVal = 1;  ///< The share of their overlay.
};

}  // namespace AVE
