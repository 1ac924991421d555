/*
 * Records the microphone and hands its sound, block by block, to a delegate. Starting and
 * stopping, whether asked for or caused by an interruption, run on taskQueue_; recorded blocks
 * pass through blockQueue_, so a slow delegate doesn't hold up the recording call. A count of
 * waiting blocks, raised in didRecord() and lowered as each block's turn comes, keeps that second
 * queue bounded.
 */
#include "app/LiveKit/Capture/JXAudioCapture.h"

#include <vector>

#include "app/Common/Log/Logger.h"
#include "platform/codec/AacEncoder.h"
#include "platform/core/MainQueue.h"
#include "platform/core/NotificationCenter.h"

namespace kx {
namespace {

using platform::AudioInterruption;

const char* describe(platform::AudioRouteChange reason) {
    using enum platform::AudioRouteChange;
    switch (reason) {
    case newDeviceAvailable: return "A preferred new audio output path is now available.";
    case oldDeviceUnavailable: return "The previous audio output path is no longer available.";
    case categoryChange: return "The category of the session object changed.";
    case overridden: return "The output route was overridden by the app.";
    case wakeFromSleep: return "The route changed when the device woke up from sleep.";
    case noSuitableRoute:
        return "The route changed because no suitable route is now available for the specified category.";
    case unknown: break;
    }
    // Reached by unknown and by a value that has no case above.
    return "The reason for the change is unknown.";
}

// A change of route is only logged; the microphone is neither stopped nor restarted for it.
void handleRouteChange(platform::AudioRouteChange reason) {
    logLine(QString("handleRouteChange reason is %1").arg(describe(reason)));
}

void handleAudioComponentCreationFailure(const std::string& problem) {
    logError(QString::fromStdString(problem));
    // The failure arises on the task queue, so the notification is moved to the main queue for its
    // observers. They learn only that it happened; the text stays in the log.
    platform::mainQueue().post(
        [] { platform::notificationCenter().post(JXAudioComponentFailedToCreateNotification); });
}

}  // namespace

// The delegate is called without a null check, so one must be given.
JXAudioCapture::JXAudioCapture(JXLiveAudioConfiguration::Ptr configuration, JXAudioCaptureDelegate* delegate)
    : configuration_(std::move(configuration)),
      delegate_(delegate),
      routeChanges_(platform::audioSession().routeChange.connect(handleRouteChange)),
      interruptions_(platform::audioSession().interruption.connect(
          std::bind_front(&JXAudioCapture::handleInterruption, this))) {}

void JXAudioCapture::setRunning(bool running) {
    // Only a change is passed on: setRunning(true) twice starts the microphone once.
    if (running_.exchange(running) != running) {
        taskQueue_.post([this, running] {
            // Set on the queue, not by the caller, so that an interruption handled there sees the
            // state that has really been reached.
            isRunning_ = running;
            running ? startMicrophone() : stopMicrophone();
        });
    }
}

void JXAudioCapture::handleInterruption(AudioInterruption interruption) {
    taskQueue_.post([this, interruption] {
        // An interruption leaves isRunning_ as it is, which is how its end knows to start again.
        // If setRunning(false) was carried out in between, the end does nothing.
        if (isRunning_ && interruption == AudioInterruption::began) {
            stopMicrophone();
        } else if (isRunning_ && interruption == AudioInterruption::endedShouldResume) {
            startMicrophone();
        }
    });
    logLine(QString("handleInterruption: %1 reason %2")
                .arg("AVAudioSessionInterruptionNotification",
                     interruption == AudioInterruption::began ? "" : "AVAudioSessionInterruptionTypeEnded"));
}

// The microphone stops as its member ends; what it still records, and what waits, goes nowhere: the delegate
// is ending with its capture.
JXAudioCapture::~JXAudioCapture() {
    // A destructor's body runs before its members end, so blocks that still get their turn during
    // the teardown already find the flag set and leave the delegate alone.
    isEnding_ = true;
}

void JXAudioCapture::didRecord(std::span<const std::int16_t> samples, platform::MediaClock::time_point time) {
    // When the queue is full the new block is lost, not an older one. Each block carries its own
    // time, so those after the gap keep their true place.
    if (waitingBlocks_ >= maxWaitingBlocks) {
        if (!isLeavingOut_.exchange(true)) {
            logError(QString("The microphone's sound waits over %1 blocks: blocks are left out")
                         .arg(maxWaitingBlocks));
        }
        return;
    }
    // One line for a stretch of overload, which ends once the delegate has caught up: one slower than the
    // microphone takes a block for each that it lets in, and would give a line for nearly every block.
    if (waitingBlocks_ == 0) {
        isLeavingOut_ = false;
    }
    ++waitingBlocks_;
    // Muting sends zeros of the same length, so 1024 samples become 1024 of silence and the sound
    // keeps its pace. Otherwise the samples are copied, since the span need not outlast this call.
    std::vector<std::int16_t> block = muted_ ? std::vector<std::int16_t>(samples.size())
                                             : std::vector<std::int16_t>(samples.begin(), samples.end());
    blockQueue_.post([this, block = std::move(block), time] {
        // Lowered before the delegate runs, so the block in its hands doesn't count as waiting,
        // and lowered even while ending.
        --waitingBlocks_;
        if (!isEnding_) {
            delegate_->captureOutputAudioData(*this, block, time);
        }
    });
}

void JXAudioCapture::startMicrophone() {
    logLine("MicrophoneSource: startRunning");
    // A live without a microphone still goes out, and a player finds the sound that it expects.
    const platform::CaptureResult result = microphone_.start(
        configuration_->format(), platform::AacEncoder::framesPerPacket,
        std::bind_front(&JXAudioCapture::didRecord, this), platform::WhenSwitchedOff::standIn);
    if (result.isStandIn) {
        logLine(QString::fromStdString(result.message) + "; the live sends silence in its place");
    } else if (!result) {
        handleAudioComponentCreationFailure(result.message);
    }
}

void JXAudioCapture::stopMicrophone() {
    logLine("MicrophoneSource: stopRunning");
    microphone_.stop();
}

}  // namespace kx
