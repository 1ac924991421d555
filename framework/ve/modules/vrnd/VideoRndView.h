// Draws pictures into one of the app's views: fitted, turned, mirrored and watermarked. It lives on its
// owner's render thread, and draws inside that owner's GlContext::Scope.
#pragma once

#include <optional>
#include <string>

#include "framework/ve/modules/vrnd/Drawing.h"
#include "platform/media/ViewHandle.h"

namespace AVE {

class VideoRndView {
public:
    VideoRndView() = default;
    VideoRndView(const VideoRndView&) = delete;
    VideoRndView& operator=(const VideoRndView&) = delete;
    ~VideoRndView() { doClearView(); }

    /// Takes its picture out of the view that it had. Null for none.
    void setParent(platform::ViewHandlePtr parent);
    bool hasParent() const { return parent_ != nullptr; }

    void doSetViewMode(int mode) { mode_ = contentMode(mode); }
    /// Counter-clockwise.
    void doSetViewRotation(int degrees) { turns_ = quarterTurns(degrees); }
    void doSetMirror(bool mirrored) { mirrored_ = mirrored; }
    void doSetWaterMarkPath(std::string path) { waterMark_.setPath(std::move(path)); }
    /// In pixels of the picture as it is shown.
    void doSetWaterMarkRect(platform::Rect rect) { waterMark_.setRect(rect); }

    /// Draws nothing in the background, or before the view has been laid out.
    void doRenderBuf(const platform::GlTexture& picture);
    void doClearView();

private:
    platform::ViewHandlePtr parent_;
    platform::ContentMode mode_ = platform::ContentMode::fit;
    int turns_ = 0;
    bool mirrored_ = false;
    WaterMarkImage waterMark_;
    std::optional<platform::GlProgram> program_;
    RenderTarget target_{GlStage::view};
    platform::PixelBufferPtr presented_;
};

}  // namespace AVE
