// A connection to the PulseAudio server that records or plays. One thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/media/SampleBuffer.h"

struct pa_simple;

namespace platform {

class PulseStream {
public:
    enum class Direction { record, play };

    /// Whether a setting's value asks for PulseAudio: "auto", "pulse" or "pulse:DEVICE".
    static bool isNamedBy(const std::string& source);

    /// Null on failure, with the reason in `problem`. It never starts a server.
    static std::shared_ptr<PulseStream> open(const std::string& source, Direction direction,
                                             AudioFormat format, int framesPerBlock, std::string& problem);

    explicit PulseStream(pa_simple* stream) : stream_(stream) {}
    PulseStream(const PulseStream&) = delete;
    PulseStream& operator=(const PulseStream&) = delete;
    ~PulseStream();

    /// Both wait for the device, and so keep its pace. They fail at once when the server has gone.
    bool read(std::span<std::int16_t> samples);
    bool write(std::span<const std::int16_t> samples);

private:
    pa_simple* const stream_;
};

}  // namespace platform
