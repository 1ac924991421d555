// What is done to the microphone's signal: echo cancellation, noise suppression and gain control.
// The capture thread processes; the play-out thread supplies the far end. All sound is in speechFormat.
#pragma once

#include <memory>
#include <mutex>

#include "framework/ve/engine/audio/Samples.h"

namespace AVE {

class SpeechProcessor {
public:
    SpeechProcessor();
    ~SpeechProcessor();

    /// Starts over, since a restarted device has another delay. Until the first call nothing is processed.
    void Reset();

    /// What the speaker plays, as it is rendered.
    void BufferFarEnd(SampleView played);

    /// One block, in place.
    void Process(std::span<std::int16_t> block);

private:
    struct Stages;

    std::mutex mutex_;
    std::unique_ptr<Stages> stages_;
};

}  // namespace AVE
