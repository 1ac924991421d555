/*
 * Keeps each wanted path, capture and playout, running on either its device or a stand-by timer.
 * Each request and each system interruption edits wanted_ through change, which compares before
 * and after and restarts only the paths affected; the restart then picks device or timer.
 */
#include "framework/ve/engine/audio/AudioDevice.h"

#include "framework/ve/engine/base/Log.h"
#include "platform/capture/AudioSession.h"

namespace AVE {

AudioDevice::AudioDevice(Callbacks callbacks)
    : callbacks_(std::move(callbacks)),
      captureStandBy_("acap-standby", blockDuration,
                      [this] {
                          // A block of zeros, dated back to its first sample: a tick at 1000 ms
                          // delivers the 20 ms that began at 980 ms.
                          callbacks_.captured(Samples(blockSamples(speechFormat)),
                                              platform::MediaClock::now() - blockDuration);
                      }),
      playoutStandBy_("arnd-standby", blockDuration,
                      [this] {
                          Samples unheard(blockSamples(playoutFormat));
                          callbacks_.render(unheard);
                      }),
      interruptions_(platform::audioSession().interruption.connect([this](platform::AudioInterruption event) {
          change([&](Wanted& wanted) { wanted.interrupted = event == platform::AudioInterruption::began; });
      })) {}

AudioDevice::~AudioDevice() {
    // Goes first, so that no interruption event can restart a device after the Stop.
    interruptions_.reset();
    Stop();
}

void AudioDevice::StartCapture() {
    change([](Wanted& wanted) { wanted.capture = true; });
}

void AudioDevice::StartPlayout() {
    change([](Wanted& wanted) { wanted.playout = true; });
}

void AudioDevice::Stop() {
    change([](Wanted& wanted) { wanted.capture = wanted.playout = false; });
}

void AudioDevice::SetPaused(bool paused) {
    change([&](Wanted& wanted) { wanted.paused = paused; });
}

void AudioDevice::change(const std::function<void(Wanted&)>& edit) {
    // Held through the restarts and the callbacks they make; a callback that called back would
    // deadlock.
    const std::lock_guard lock(mutex_);
    const Wanted before = wanted_;
    edit(wanted_);
    // A pause during an interruption changes nothing here, since devices were already disallowed,
    // so the stand-by timers run on undisturbed.
    const bool accessChanged = wanted_.devicesAllowed() != before.devicesAllowed();
    if (accessChanged || wanted_.playout != before.playout) {
        restartPlayout();
    }
    if (accessChanged || wanted_.capture != before.capture) {
        restartCapture();
    }
}

void AudioDevice::restartCapture() {
    microphone_.stop();
    captureStandBy_.Stop();
    if (!wanted_.capture) {
        return;
    }
    callbacks_.captureWillStart();
    const auto onBlock = [this](SampleView block, platform::MediaClock::time_point time) {
        callbacks_.captured(block, time);
    };
    // While devices are disallowed the microphone is not even tried. If it fails to start, the
    // timer takes over until a later change restarts the path.
    if (!wanted_.devicesAllowed() ||
        !succeeded(microphone_.start(speechFormat, blockFrames(speechFormat), onBlock), "microphone")) {
        captureStandBy_.Start();
    }
}

void AudioDevice::restartPlayout() {
    speaker_.stop();
    playoutStandBy_.Stop();
    if (!wanted_.playout) {
        return;
    }
    if (!wanted_.devicesAllowed() ||
        !succeeded(speaker_.start(playoutFormat, blockFrames(playoutFormat), callbacks_.render), "speaker")) {
        playoutStandBy_.Start();
    }
}

bool AudioDevice::succeeded(const platform::CaptureResult& result, const char* device) const {
    if (!result) {
        CLog::RT("[ERROR] audio device -- %s\n", result.message);
        callbacks_.failed(device, -1);
    }
    return static_cast<bool>(result);
}

}  // namespace AVE
