#include "platform/capture/PulseStream.h"

#include <cstdlib>
#include <string_view>

#include <pulse/error.h>
#include <pulse/simple.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::string_view devicePrefix = "pulse:";
constexpr std::uint32_t serverDefault = UINT32_MAX;
constexpr std::uint32_t playAheadBlocks = 4;

// Left to find the server itself, the library might start one, which would outlive us.
std::string serverAddress() {
    if (const char* server = std::getenv("PULSE_SERVER"); server && *server) {
        return server;
    }
    const char* const runtime = std::getenv("XDG_RUNTIME_DIR");
    return "unix:" + (runtime ? runtime : "/run/user/" + std::to_string(::getuid())) + "/pulse/native";
}

}  // namespace

bool PulseStream::isNamedBy(const std::string& source) {
    return source == "auto" || source == "pulse" || source.starts_with(devicePrefix);
}

std::shared_ptr<PulseStream> PulseStream::open(const std::string& source, Direction direction,
                                               AudioFormat format, int framesPerBlock, std::string& problem) {
    const pa_sample_spec samples{PA_SAMPLE_S16NE, static_cast<std::uint32_t>(format.sampleRate),
                                 static_cast<std::uint8_t>(format.channels)};
    const auto blockBytes =
        static_cast<std::uint32_t>(sizeof(std::int16_t) * framesPerBlock * format.channels);
    const pa_buffer_attr buffering{.maxlength = serverDefault,
                                   .tlength = playAheadBlocks * blockBytes,
                                   .prebuf = serverDefault,
                                   .minreq = serverDefault,
                                   .fragsize = blockBytes};
    const bool records = direction == Direction::record;
    const char* const device =
        source.starts_with(devicePrefix) ? source.c_str() + devicePrefix.size() : nullptr;
    int error = 0;
    pa_simple* const stream = pa_simple_new(
        serverAddress().c_str(), "KXAnchorTool", records ? PA_STREAM_RECORD : PA_STREAM_PLAYBACK, device,
        records ? "Microphone" : "Speaker", &samples, nullptr, &buffering, &error);
    if (!stream) {
        problem = std::string("PulseAudio: ") + pa_strerror(error);
        return nullptr;
    }
    return std::make_shared<PulseStream>(stream);
}

PulseStream::~PulseStream() {
    pa_simple_free(stream_);
}

bool PulseStream::read(std::span<std::int16_t> samples) {
    return pa_simple_read(stream_, samples.data(), samples.size_bytes(), nullptr) == 0;
}

bool PulseStream::write(std::span<const std::int16_t> samples) {
    return pa_simple_write(stream_, samples.data(), samples.size_bytes(), nullptr) == 0;
}

}  // namespace platform
