// An app's capture factories as the engine knows them. The engine calls on its control thread; any thread may
// replace the app's factory.
#pragma once

#include <KeluLiveRoom/KeluPlugins.h>

#include "framework/liveroom/plugins/Guarded.h"
#include "framework/ve/modules/vcap/plugins/MediaCapture.h"

namespace demo {

template <typename EngineFactory, typename EngineDevice, typename AppDevice>
class CaptureFactoryGlue final : public EngineFactory {
public:
    using AppFactory = KeluCaptureFactory<AppDevice>;

    void SetFactory(std::shared_ptr<AppFactory> factory) { factory_.Exchange(std::move(factory)); }

    /// Destroys the earlier device. Null if the app has none to give.
    EngineDevice* Create(const std::string& deviceId) override;
    void Destroy(EngineDevice* device) override;

private:
    Guarded<AppFactory> factory_;
    std::shared_ptr<AppFactory> maker_;  ///< Of the present device; the factory may have changed since.
    std::shared_ptr<AppDevice> appDevice_;
    std::unique_ptr<EngineDevice> device_;
};

using VideoCaptureFactoryGlue =
    CaptureFactoryGlue<AVE::VideoCaptureFactory, AVE::VideoCaptureDeviceBase, KeluVideoCaptureDevice>;
using MediaCaptureFactoryGlue =
    CaptureFactoryGlue<AVE::MediaCaptureFactory, AVE::MediaCaptureDevice, KeluMediaCaptureDevice>;

extern template class CaptureFactoryGlue<AVE::VideoCaptureFactory, AVE::VideoCaptureDeviceBase,
                                         KeluVideoCaptureDevice>;
extern template class CaptureFactoryGlue<AVE::MediaCaptureFactory, AVE::MediaCaptureDevice,
                                         KeluMediaCaptureDevice>;

}  // namespace demo
