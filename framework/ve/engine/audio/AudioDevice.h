// The microphone and the speaker, which drive the two sound paths with a block every 20 ms.
//
// While a device is missing, paused or interrupted, a stand-by clock drives its path instead, so the stream
// goes on with silence and played video keeps moving. Any thread may call; no callback may call back.
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "framework/ve/engine/audio/Samples.h"
#include "framework/ve/engine/base/Timer.h"
#include "platform/capture/Microphone.h"
#include "platform/capture/Speaker.h"
#include "platform/core/Subscription.h"

namespace AVE {

class AudioDevice {
public:
    struct Callbacks {
        /// In speechFormat; `time` is that of its first sample.
        std::function<void(SampleView block, platform::MediaClock::time_point time)> captured;
        std::function<void(std::span<std::int16_t> block)> render;  ///< In playoutFormat; it comes silent.
        std::function<void()> captureWillStart;
        std::function<void(const std::string& device, int error)> failed;
    };

    explicit AudioDevice(Callbacks callbacks);
    ~AudioDevice();

    // Each start may be repeated.
    void StartCapture();
    void StartPlayout();
    void Stop();

    /// A pause lets go of the devices, and outlasts a stop.
    void SetPaused(bool paused);

private:
    struct Wanted {
        bool capture = false;
        bool playout = false;
        bool paused = false;
        bool interrupted = false;

        bool devicesAllowed() const { return !paused && !interrupted; }
    };

    void change(const std::function<void(Wanted&)>& edit);
    void restartCapture();
    void restartPlayout();
    bool succeeded(const platform::CaptureResult& result, const char* device) const;

    const Callbacks callbacks_;
    std::mutex mutex_;
    Wanted wanted_;
    platform::Microphone microphone_;
    platform::Speaker speaker_;
    CTimer captureStandBy_;
    CTimer playoutStandBy_;
    platform::Subscription interruptions_;
};

}  // namespace AVE
