// The capture module's variant for a device of the app that supplies picture and sound. Both keep the
// app's own time line. The sound is handed on every 20 ms, on the thread "CTimer".
#pragma once

#include <memory>

#include "framework/ve/engine/base/Timer.h"
#include "framework/ve/modules/vcap/external/AudioCaptureClient.h"
#include "framework/ve/modules/vcap/external/VideoCaptureBase.h"

namespace AVE {

class MediaCapExternal : public VideoCaptureBase {
public:
    using SoundDelegate = CDelegate<const platform::AudioBlock&, Ticks>;

    MediaCapExternal(CCaptureClock& clock, MediaCaptureFactory& factory);

    /// Before the module is started.
    void RegisterCapCallback(SoundDelegate delegate) { soundCaptured_ = std::move(delegate); }

    int InitModule() override;
    int StartModule() override;
    int StopModule() override;
    int UninitModule() override;

    int StartCapture() override;
    int StopCapture() override;

    std::optional<Ticks> UpdateVideoTimeStamp(Ticks time) override;

private:
    class MediaCaptureClient;

    void DoProcessCap();
    /// Keeps the blocks 20 ms apart for as long as the app's time stamps roughly agree.
    Ticks UpdateAudioTimeStamp(Ticks time);

    MediaCaptureFactory& factory_;
    MediaCaptureDevice* device_ = nullptr;
    std::shared_ptr<MediaCaptureClient> client_;
    SoundDelegate soundCaptured_;
    std::atomic<Ticks> lastVideoTime_{};
    std::optional<Ticks> lastSoundTime_;
    CTimer timer_;
};

}  // namespace AVE
