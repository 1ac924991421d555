// Pulls the app's auxiliary sound, such as background music. Any thread sets the receiver; the capture
// thread pulls.
#pragma once

#include "framework/ve/engine/audio/Samples.h"
#include "framework/ve/engine/base/EngineTypes.h"
#include "framework/xplatform/common/CallbackSlot.h"

namespace AVE {

class CAux {
public:
    void SetCallback(AuxCallback* receiver) { receiver_.Set(receiver, 0); }

    /// Asks for one block. No samples when the app has none, or none that can be used.
    platform::AudioBlock Pull();

private:
    kelu::CallbackSlot<AuxCallback> receiver_{"CAux"};
    AudioFormat lastFormat_{44100, 2};
};

}  // namespace AVE
