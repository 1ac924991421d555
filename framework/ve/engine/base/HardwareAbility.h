// What the engine may use of the machine's media hardware, as its settings say. Any thread.
#pragma once

#include "framework/ve/engine/base/VEConfig.h"

namespace AVE {

class CHardwareAbility {
public:
    static const CHardwareAbility& GetInstance() {
        static const CHardwareAbility instance;
        return instance;
    }

    bool SupportVideoEncodeAccelerator() const { return config_.getBoolValue("video_hw_encoder", false); }
    bool SupportVideoDecodeAccelerator() const { return config_.getBoolValue("video_hw_decoder", false); }
    bool require_video_binned() const { return config_.getBoolValue("require_video_binned", false); }

private:
    CHardwareAbility() = default;

    const VEConfig& config_ = VEConfig::Instance();
};

}  // namespace AVE
