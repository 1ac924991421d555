// Records in real time, in blocks of one size, on a thread of its own. Several may run at once.
// One thread at a time may start and stop it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "platform/capture/CaptureResult.h"
#include "platform/media/PacedThread.h"

namespace platform {

class Microphone {
public:
    /// The samples are valid during the call; `time` is that of the first.
    using Handler = std::function<void(std::span<const std::int16_t> samples, MediaClock::time_point time)>;

    /// Restarts a running microphone. If the sound server goes away later, silence follows.
    CaptureResult start(AudioFormat format, int framesPerBlock, Handler handler,
                        WhenSwitchedOff whenSwitchedOff = WhenSwitchedOff::fail);

    /// Afterwards the handler is not running on another thread and is not called again.
    void stop() { thread_.reset(); }

    bool isRunning() const { return thread_.has_value(); }

private:
    std::optional<PacedThread> thread_;
};

}  // namespace platform
