// Records the microphone for the push session. Any thread may call it; starts and stops run in order on a
// queue of its own, and blocks reach the delegate in order on another, so that the microphone keeps its
// rhythm while the encoder or the link holds a block up: a microphone that falls a second behind skips
// what it missed.
#pragma once

#include <atomic>
#include <string_view>

#include "app/LiveKit/Capture/JXCaptureDelegates.h"
#include "app/LiveKit/Configuration/JXLiveAudioConfiguration.h"
#include "platform/capture/AudioSession.h"
#include "platform/capture/Microphone.h"
#include "platform/core/SerialQueue.h"

namespace kx {

/// Posted on the main thread, without a payload, when the microphone cannot be opened.
constexpr std::string_view JXAudioComponentFailedToCreateNotification =
    "JXAudioComponentFailedToCreateNotification";

class JXAudioCapture {
public:
    JXAudioCapture(JXLiveAudioConfiguration::Ptr configuration, JXAudioCaptureDelegate* delegate);

    /// Some 6 s of sound that may wait for the delegate; a block beyond them is left out.
    static constexpr int maxWaitingBlocks = 256;

    ~JXAudioCapture();
    JXAudioCapture(const JXAudioCapture&) = delete;
    JXAudioCapture& operator=(const JXAudioCapture&) = delete;

    bool running() const { return running_; }
    void setRunning(bool running);

    /// Muted blocks keep coming, and are silent.
    bool muted() const { return muted_; }
    void setMuted(bool muted) { muted_ = muted; }

private:
    void handleInterruption(platform::AudioInterruption interruption);
    void didRecord(std::span<const std::int16_t> samples, platform::MediaClock::time_point time);
    // On the task queue.
    void startMicrophone();
    void stopMicrophone();

    const JXLiveAudioConfiguration::Ptr configuration_;
    JXAudioCaptureDelegate* const delegate_;
    std::atomic<bool> running_ = false;
    std::atomic<bool> muted_ = false;
    bool isRunning_ = false;  ///< What `running_` was for the task queue's last job.
    std::atomic<int> waitingBlocks_ = 0;
    std::atomic<bool> isLeavingOut_ = false;
    std::atomic<bool> isEnding_ = false;
    /// Ends after the microphone, which posts to it.
    platform::SerialQueue blockQueue_{"com.kx.LiveKit.audioCapture.Blocks"};
    platform::Microphone microphone_;
    platform::SerialQueue taskQueue_{"com.kx.LiveKit.audioCapture.Queue"};
    platform::Subscription routeChanges_;
    platform::Subscription interruptions_;
};

}  // namespace kx
