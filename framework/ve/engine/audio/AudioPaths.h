// The two ways of the engine's sound, block by block:
//
//   microphone -> speech enhancement -> app's hook -> + auxiliary sound -> published
//   play channels + loopback + auxiliary sound -> speaker, and far end of the echo canceller
//
// The first runs on the capture thread, the second on the play-out thread. Any thread may flip a switch.
#pragma once

#include <atomic>

#include "framework/ve/engine/audio/Aux.h"
#include "framework/ve/engine/audio/SpeechProcessor.h"
#include "framework/ve/engine/base/EngineTypes.h"

namespace AVE {

class AudioPaths {
public:
    struct Switches {
        std::atomic<bool> microphone = true;
        std::atomic<bool> speaker = true;
        std::atomic<bool> loopback = false;
        std::atomic<bool> aux = false;
        std::atomic<bool> auxMutedLocally = false;
        std::atomic<bool> record = false;
        std::atomic<int> playVolume = fullVolume;
        std::atomic<int> loopbackVolume = fullVolume;
    };

    explicit AudioPaths(AudioPrepFunction prep) : prep_(std::move(prep)) {}

    Switches switches;

    void SetAuxCallback(AuxCallback* receiver) { aux_.SetCallback(receiver); }
    void SetRecordCallback(AudioRecordCallback* receiver) { recorder_.Set(receiver, 0); }

    void ResetSpeechProcessing() { speech_.Reset(); }

    // Both give the block to publish, in sendFormat.
    Samples FromMicrophone(SampleView block);
    /// The app's own sound has no echo and is not speech, so it is not enhanced.
    Samples FromApp(SampleView block, AudioFormat format);

    /// `channels` is the sum of the play channels; `speaker` comes silent.
    void Render(SampleView channels, std::span<std::int16_t> speaker);

    float captureLevel() const { return captureLevel_; }

private:
    Samples finish(Samples mono, AudioFormat format);
    void mixAux(Samples& published);
    void record(SampleView played);

    const AudioPrepFunction prep_;
    SpeechProcessor speech_;
    CAux aux_;
    kelu::CallbackSlot<AudioRecordCallback> recorder_{"AudioRecord"};
    std::atomic<float> captureLevel_ = 0;

    // The capture thread's.
    SoundConverter appToSend_{sendFormat};
    SoundConverter voiceToSend_{sendFormat};
    SoundConverter auxToSend_{sendFormat};
    std::deque<std::int16_t> auxToPublish_;

    // From the capture thread to the play-out thread.
    SoundBridge loopback_;
    SoundBridge auxToPlay_;
    SoundBridge toRecord_;

    // The play-out thread's.
    SoundConverter playedToFarEnd_{speechFormat};
};

}  // namespace AVE
