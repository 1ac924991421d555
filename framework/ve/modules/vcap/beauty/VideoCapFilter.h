// The beauty chain: smoothing of skin, whitening, sharpening and a look. It lives on the camera queue and
// renders inside the capture module's GlContext::Scope. Settings hold from the next picture on.
#pragma once

#include <optional>

#include "framework/ve/modules/vcap/beauty/VideoProcessFilter.h"

namespace AVE {

class VideoCapFilter {
public:
    enum Feature { polish = 1, whiten = 2, sharpen = 8 };

    /// Any value above 0 switches the beauty stage on; its bits choose within it.
    void doEnableBeautifying(int features) { features_ = features; }
    /// 1 to 13; every other value means no look.
    void doSetCustomizedFilter(int index) { requestedLook_ = index; }
    void doSetPolishStep(float step) { polishStep_ = step; }
    void doSetPolishFactor(float factor) { polishFactor_ = factor; }
    void doSetWhitenFactor(float factor) { whitenFactor_ = factor; }
    void doSetSharpenFactor(float factor) { sharpenFactor_ = factor; }

    /// The source itself when there is nothing to do, or no room to do it in.
    GlPicture doRender(const GlPicture& source);

private:
    struct Beauty {
        VideoProcessSkinDetectFilter skinDetect;
        VideoProcessBilateralFilter bilateral;
        VideoProcessAlphaBlendFilter blend;
        VideoProcessWhitenFilter whiten;
        VideoProcessSharpenFilter sharpen;
    };

    void applyChanges();
    GlPicture beautify(const GlPicture& source);
    GlPicture renderPass(VideoProcessFilter& filter, const GlPicture& input,
                         VideoProcessFilter::Pass pass = VideoProcessFilter::Pass::horizontal,
                         const platform::GlTexture* secondInput = nullptr);

    int features_ = 0;
    int requestedLook_ = 0;
    int look_ = 0;
    float polishStep_ = 4;
    float polishFactor_ = 4;
    float whitenFactor_ = 0.5F;
    float sharpenFactor_ = 0.4F;
    std::optional<Beauty> beauty_;
    std::optional<VideoProcessCustomizedFilter> lookFilter_;
    std::array<RenderTarget, 2> targets_{RenderTarget(GlStage::filter), RenderTarget(GlStage::filter)};
    std::size_t passCount_ = 0;
};

}  // namespace AVE
