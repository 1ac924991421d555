#include "framework/ve/engine/audio/Aux.h"

#include <algorithm>
#include <array>

#include "framework/ve/engine/base/Log.h"

namespace AVE {
namespace {

constexpr int sampleBits = 16;
constexpr AudioFormat largestFormat{48000, 2};

bool isSupported(AudioFormat format, int bits) {
    constexpr std::array rates = {16000, 32000, 44100, 48000};
    return std::ranges::count(rates, format.sampleRate) > 0 &&
           (format.channels == 1 || format.channels == 2) && bits == sampleBits;
}

}  // namespace

platform::AudioBlock CAux::Pull() {
    Samples samples(blockSamples(largestFormat));
    AudioFormat format = lastFormat_;
    int length = static_cast<int>(blockSamples(format) * sizeof(std::int16_t));
    int bits = sampleBits;
    const bool asked =
        receiver_.Call(&AuxCallback::OnAuxCallback, reinterpret_cast<std::uint8_t*>(samples.data()), length,
                       format.sampleRate, format.channels, bits);
    if (!asked || length < 1) {
        return {lastFormat_};
    }
    if (!isSupported(format, bits)) {
        CLog::RT("[Error] CAux -- unsupport format.");
        return {lastFormat_};
    }
    lastFormat_ = format;
    const std::size_t count = std::min(length / sizeof(std::int16_t), samples.size());
    samples.resize(count - count % format.channels);
    return {format, std::move(samples)};
}

}  // namespace AVE
