/*
 * Turns each frame into a logarithmic level and compares it with the level's own history. Energy
 * brings the frame down to 4 kHz and removes its constant part; Agc_ProcessVad updates short and
 * long averages and smooths the long-term score into the log ratio.
 */
#include "framework/ve/comp/libAGC/Vad.h"

namespace AVE::agc {
namespace {

constexpr size_t narrowbandLength = frameLength(8000);
constexpr int32_t highPassPoleQ10 = 600;
constexpr int32_t longTermFrames = 250;
constexpr int32_t maxLogRatio = 2048;

int32_t deviationOf(int32_t mean, int32_t meanSquare) {
    // Rounding can leave the variance of a steady level just below zero.
    return saturate<int16_t>(sqrtFloor(std::abs(meanSquare * 4096 - square(mean))));
}

}  // namespace

void Vad::Agc_ProcessVad(Frame frame) {
    const int32_t level = (15 - leadingZeros(Energy(frame))) * 2048;
    // Divided by 4096 so that 250 times the mean square still fits in 32 bits; deviationOf
    // multiplies it back.
    const int32_t levelSquare = square(level) / 4096;
    frames_ = std::min(frames_ + 1, longTermFrames);

    shortTerm_.mean = (15 * shortTerm_.mean + level) >> 4;
    shortTerm_.meanSquare = (15 * shortTerm_.meanSquare + levelSquare) / 16;
    shortTerm_.deviation = deviationOf(shortTerm_.mean, shortTerm_.meanSquare);

    // The newest frame's weight shrinks from call to call until it stays at 1/251, a memory of
    // about 2.5 seconds.
    longTerm_.mean = (frames_ * longTerm_.mean + level) / (frames_ + 1);
    longTerm_.meanSquare = (frames_ * longTerm_.meanSquare + levelSquare) / (frames_ + 1);
    longTerm_.deviation = deviationOf(longTerm_.mean, longTerm_.meanSquare);

    // 3/16 of the standard score joins 13/16 of the last ratio.
    const int32_t score =
        3 * 4096 * static_cast<int16_t>(level - longTerm_.mean) / std::max(longTerm_.deviation, 1);
    // A level that stays one deviation above the mean settles at 1024, since 192 is 3/16 of that;
    // the clamp is reached at two.
    logRatio_ = std::clamp((score + (logRatio_ * 13 * 4096 >> 10)) >> 6, -maxLogRatio, maxLogRatio);
}

uint32_t Vad::Energy(Frame frame) {
    std::array<int16_t, narrowbandLength> narrowband;
    const auto group = static_cast<int>(frame.size() / narrowbandLength);
    for (size_t i = 0; i < narrowbandLength; ++i) {
        const Frame samples = frame.subspan(i * group, group);
        narrowband[i] = static_cast<int16_t>(std::accumulate(samples.begin(), samples.end(), 0) / group);
    }
    uint32_t energy = 0;
    for (const int32_t sample : decimator_.Process(narrowband, narrowband)) {
        // A constant input dies away by 600/1024 with each sample. highPass_ carries the filter
        // across frames.
        const int32_t filtered = sample + highPass_;
        highPass_ = saturate<int16_t>((highPassPoleQ10 * filtered >> 10) - sample);
        // Without the division by 64, forty loud samples could overflow the sum.
        energy += static_cast<uint32_t>(square<int64_t>(filtered) / 64);
    }
    return energy;
}

}  // namespace AVE::agc
