// Plays in real time what it pulls, in blocks of one size, on a thread of its own. Several may run at once.
// One thread at a time may start and stop it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "platform/capture/CaptureResult.h"
#include "platform/media/PacedThread.h"

namespace platform {

class Speaker {
public:
    /// Fills a block, which starts out silent.
    using Renderer = std::function<void(std::span<std::int16_t> samples)>;

    /// Restarts a running speaker. If the sound server goes away later, blocks are still pulled.
    CaptureResult start(AudioFormat format, int framesPerBlock, Renderer renderer);

    /// Afterwards the renderer is not running on another thread and is not called again.
    void stop() { thread_.reset(); }

    bool isRunning() const { return thread_.has_value(); }

private:
    std::optional<PacedThread> thread_;
};

}  // namespace platform
