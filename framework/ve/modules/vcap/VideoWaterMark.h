// Stamps an image onto the published pictures. It lives on the camera queue and draws inside the capture
// module's GlContext::Scope.
#pragma once

#include <optional>
#include <string>

#include "framework/ve/modules/vrnd/Drawing.h"

namespace AVE {

class VideoWaterMark {
public:
    void setWaterMarkPath(std::string path) { image_.setPath(std::move(path)); }
    /// In pixels of the picture; a negative origin means no stamp.
    void setWaterMarkRect(platform::Rect rect) { image_.setRect(rect); }

    /// Nothing when the picture goes unstamped. The picture itself is left as it is.
    std::optional<GlPicture> blit(const GlPicture& picture);

private:
    WaterMarkImage image_;
    std::optional<platform::GlProgram> program_;
    RenderTarget target_{GlStage::waterMark};
};

}  // namespace AVE
