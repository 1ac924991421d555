/*
 * Draws a texture into a target of the view's size, reads the result back and presents it.
 * presented_ remembers the picture last handed over, so that clearing removes that one and not
 * somebody else's.
 */
#include "framework/ve/modules/vrnd/VideoRndView.h"

#include "framework/ve/engine/base/AppLifeCycleObserver.h"
#include "framework/ve/engine/base/Log.h"

namespace AVE {

void VideoRndView::setParent(platform::ViewHandlePtr parent) {
    // Has to come first, since clearing acts on the old parent_.
    doClearView();
    parent_ = std::move(parent);
}

void VideoRndView::doRenderBuf(const platform::GlTexture& picture) {
    const platform::Size viewSize = parent_ ? parent_->size.get() : platform::Size();
    if (viewSize.isEmpty() || AppLifeCycleObserver::isInBackground()) {
        return;
    }
    if (!presented_ || presented_->size() != viewSize) {
        CLog::DBG("[DEBUG] video rnd:******** ViewSizeChanged[%d x %d]\n", viewSize.width, viewSize.height);
    }
    if (!program_) {
        program_.emplace(makeProgram(GlStage::view));
    }
    const bool hasWaterMark = waterMark_.load();
    auto* framebuffer = target_.begin(viewSize);
    if (!framebuffer) {
        return;
    }
    // With the mirror on, one quarter turn becomes three: three turns followed by the mirror look
    // the same as the mirror followed by one turn.
    const bool isSideways = turns_ % 2 != 0;
    // Kept unturned for the watermark, hence the copy that is turned below.
    const Quad outline = Quad::placed(picture.size(), turns_, viewSize, mode_);
    // The mirror comes last, and would otherwise reverse the direction of a quarter turn.
    drawTexture(*program_, picture,
                Quad(outline).turn(mirrored_ && isSideways ? turns_ + 2 : turns_).flip(mirrored_, true));
    if (hasWaterMark) {
        waterMark_.draw(*program_, outline, isSideways ? picture.size().transposed() : picture.size());
    }
    presented_ = framebuffer->read();
    if (!presented_) {
        CLog::RT("[ERROR] video rnd -- presentRenderbuffer fail.\n");
        return;
    }
    parent_->present(presented_, platform::ContentMode::stretch);
}

// A presented picture implies a parent, because setParent clears before it replaces parent_. A
// second call finds presented_ null and does nothing.
void VideoRndView::doClearView() {
    // Somebody else may be drawing into the view by now.
    if (const auto presented = std::exchange(presented_, nullptr);
        presented && parent_->content().picture == presented) {
        parent_->clear();
    }
}

}  // namespace AVE
