// The last module of a play channel, which shows its pictures. The engine's control thread calls it; its
// input runs on the decoder's thread.
#pragma once

#include <memory>
#include <string>

#include "framework/ve/engine/base/EngineTypes.h"
#include "framework/ve/engine/base/ModuleBase.h"
#include "platform/media/ViewHandle.h"

namespace AVE {

/// Takes a picture in RGBA.
using SnapshotDelegate = CDelegate<const platform::PixelBufferPtr&>;

/// A copy that may be kept.
platform::PixelBufferPtr makeSnapshot(const platform::PixelBuffer& picture);

class CVideoRnd : public CModuleBase {
public:
    /// With a callback the pictures go to the app, as those of `channel`; without one, into a view.
    static std::unique_ptr<CVideoRnd> Create(VideoDataCallback callback, int channel);

    /// The module "vclk", which raises its context's video tick at each refresh of the display.
    static std::unique_ptr<CModuleBase> CreateVideoClock();

    using CModuleBase::CModuleBase;

    virtual int SetView(platform::ViewHandlePtr /*view*/) { return 0; }
    virtual int SetViewMode(int /*mode*/) { return 0; }
    virtual int SetViewRotation(int /*degrees*/) { return 0; }
    /// Told at each change of format.
    virtual int OnVideoSize(CDelegate<int, int> /*delegate*/) { return 0; }
    /// Answered once, with the next picture.
    virtual int TakeSnapshot(SnapshotDelegate /*delegate*/) { return 0; }
};

}  // namespace AVE
