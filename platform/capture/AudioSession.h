// What concerns all microphones and speakers of the process. Any thread.
// The route (speaker, headphones, Bluetooth) is machine().audioRoute.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>

#include "platform/core/Signal.h"
#include "platform/media/SampleBuffer.h"

namespace platform {

/// A microphone or speaker whose thread was held up for less than this makes up for every block.
constexpr std::chrono::seconds longestAudioCatchUp{1};

enum class AudioInterruption { began, ended, endedShouldResume };

enum class AudioRouteChange {
    unknown,
    newDeviceAvailable,
    oldDeviceUnavailable,
    categoryChange,
    overridden,
    wakeFromSleep,
    noSuitableRoute
};

struct AudioSession {
    /// Why the route has changed. Each change of machine().audioRoute is told as a device coming or going.
    Signal<AudioRouteChange> routeChange;

    /// Something else has taken the sound devices, or given them back. Their users stop and restart them.
    Signal<AudioInterruption> interruption;

    /// Each recorded block, on the microphone's thread, before its handler sees it. A listener may write
    /// to it, which is how a test speaks into the microphone.
    Signal<std::span<std::int16_t>, AudioFormat> recorded;

    /// Each block that a speaker plays, on that speaker's thread.
    Signal<std::span<const std::int16_t>, AudioFormat> played;
};

AudioSession& audioSession();

}  // namespace platform
