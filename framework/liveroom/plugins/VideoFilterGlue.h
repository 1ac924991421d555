// An app's filter factory as the engine knows it. The engine calls on its camera queue; any thread may
// replace the app's factory.
#pragma once

#include <KeluLiveRoom/KeluPlugins.h>

#include "framework/liveroom/plugins/Guarded.h"
#include "framework/ve/modules/vcap/plugins/VideoFilter.h"

namespace demo {

class VideoFilterFactoryGlue final : public AVE::VideoFilterFactory {
public:
    void SetFactory(std::shared_ptr<KeluVideoFilterFactory> factory) {
        factory_.Exchange(std::move(factory));
    }

    /// Null if the app has no filter of a known type.
    AVE::VideoFilter* Create() override;
    void Destroy(AVE::VideoFilter* filter) override;

private:
    Guarded<KeluVideoFilterFactory> factory_;
};

}  // namespace demo
