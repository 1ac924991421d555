// The render module "vrnd", which draws into a view: at most one picture for each tick of the display
// clock, on the thread "vrnd-thread".
#pragma once

#include <optional>

#include "framework/ve/engine/base/Thread.h"
#include "framework/ve/modules/codecs/ColorSpaceConverter.h"
#include "framework/ve/modules/codecs/SlotRing.h"
#include "framework/ve/modules/vrnd/VideoRnd.h"
#include "framework/ve/modules/vrnd/VideoRndView.h"
#include "platform/gl/GlContext.h"

namespace AVE {

class CVideoRndImpl : public CVideoRnd {
public:
    CVideoRndImpl() : CVideoRnd("vrnd") {}

    int SetContext(CContext& context) override;
    CStreamConnector GetConnector(int pin) override;
    int InitModule() override;
    int UninitModule() override;

    int SetView(platform::ViewHandlePtr view) override;
    int SetViewMode(int mode) override;
    int SetViewRotation(int degrees) override;
    int OnVideoSize(CDelegate<int, int> delegate) override;
    int TakeSnapshot(SnapshotDelegate delegate) override;

private:
    int post(std::function<void()> task) { return thread_.RunAsync(std::move(task)) ? 0 : -1; }

    // On the decoder's thread.
    void OnFormat(const CStreamType& type);
    void OnBuffer(CMemDataBlock& block);
    void OnCommand(CStreamCommand command);

    // On the render thread.
    void applyFormat(const VideoFormat& format);
    void drawNext();
    void show();

    // The control thread's.
    platform::ViewHandlePtr parent_;
    bool initialised_ = false;

    VideoFormat arriving_;
    SlotRing<VideoFormat, 3> slots_;  ///< Labelled with the format that the picture came in.

    // The render thread's.
    VideoFormat current_;
    const std::unique_ptr<CColorSpaceConverter> converter_ =
        CColorSpaceConverter::Create(CColorSpaceConverter::Kind::libYuv);
    platform::PixelBufferPtr converted_;  ///< Null while there is no format that can be drawn.
    CDelegate<int, int> sizeChanged_;
    SnapshotDelegate snapshot_;
    std::shared_ptr<platform::GlContext> gl_;
    std::optional<platform::GlTexture> texture_;
    VideoRndView view_;

    CThread thread_{"vrnd-thread"};
    platform::Subscription ticks_;
};

}  // namespace AVE
