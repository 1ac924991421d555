/*
 * Subtracts an adaptive filter's estimate of the echo from each near block. Signals are
 * pre-emphasised on the way in, and the output loop undoes this. Measure leaves the error spectrum
 * in error_, from which the filter adapts in the next block, so blocks must come in order and near
 * and far must belong together. The statistics of each block then either update the learning rates
 * or, after lasting divergence, lead to a reset.
 */
#include "framework/ve/comp/libAEC/EchoCanceller.h"

namespace AVE::aec {
namespace {

constexpr float preEmphasis = 0.9f;  // Flattens speech, on which the filter then converges faster.
constexpr int divergenceLimit = 50;

}  // namespace

EchoCanceller::EchoCanceller(RealFft& fft, size_t blockLength, int partitions, int rateHz)
    : fft_(fft),
      blockLength_(blockLength),
      filter_(fft, blockLength, partitions),
      learningRate_(blockLength, partitions, rateHz) {
    const auto length = static_cast<int>(blockLength);
    for (int i = 0; i < length; ++i) {
        fadeIn_[i] = static_cast<float>(hannWindow(i, 2 * length));
    }
}

void EchoCanceller::ProcessBlock(const int16_t* near, const int16_t* far, int16_t* out, int16_t* echo) {
    ++blockNumber_;
    const Block nearBlock = PreEmphasise(near, previousNear_);
    const Block farBlock = PreEmphasise(far, previousFar_);
    filter_.PushFar(std::span{farBlock}.first(blockLength_));

    const Block priorEcho = filter_.EstimateEcho();
    if (learningRate_.IsAdapted()) {
        filter_.WeighPartitions();
    }
    // error_ still describes the previous block here; Measure replaces it further down.
    filter_.Adapt(error_, learningRate_.Rates());
    filter_.Constrain(blockNumber_);
    const Block posteriorEcho = filter_.EstimateEcho();

    // Fading from the old weights' estimate to the new one's hides the step between them.
    for (size_t i = 0; i < blockLength_; ++i) {
        const float estimate = (1 - fadeIn_[i]) * priorEcho[i] + fadeIn_[i] * posteriorEcho[i];
        // Adding back 0.9 of the last output inverts PreEmphasise. Without echo, near samples 100
        // and 200 become 100 and 110, and come out as 100 and 110 + 90 = 200. The carried value is
        // not clipped, only the sample is.
        previousOut_ = nearBlock[i] - estimate + preEmphasis * previousOut_;
        const int16_t cleaned = toSample(previousOut_);
        // The difference can exceed 16 bits: 30000 - (-10000) is stored as 32767.
        echo[i] = saturate<int16_t>(near[i] - cleaned);
        out[i] = cleaned;
    }

    const BlockStatistics statistics = Measure(nearBlock, farBlock, priorEcho, posteriorEcho);
    if (HasDiverged(statistics)) {
        Reset();
    } else {
        learningRate_.Update(statistics, blockNumber_);
    }
}

// `previous` carries the last raw sample into the next block, so the filter runs on across block
// borders. Near and far each need their own.
Block EchoCanceller::PreEmphasise(const int16_t* samples, float& previous) const {
    Block block{};
    for (size_t i = 0; i < blockLength_; ++i) {
        const float sample = samples[i];
        block[i] = sample - preEmphasis * previous;
        previous = sample;
    }
    return block;
}

Block EchoCanceller::Difference(const Block& a, const Block& b) const {
    Block difference{};
    std::transform(a.begin(), a.begin() + blockLength_, b.begin(), difference.begin(), std::minus{});
    return difference;
}

Spectrum EchoCanceller::PaddedSpectrum(const Block& block) {
    DoubleBlock padded{};
    // The block fills the second half of the transform, behind N zeros.
    std::copy_n(block.begin(), blockLength_, padded.begin() + blockLength_);
    Spectrum spectrum;
    fft_.Forward(std::span{padded}.first(2 * blockLength_), spectrum);
    return spectrum;
}

// Works on the pre-emphasised signals. The prior error comes from the weights before this block's
// adaptation, the other from those after it.
BlockStatistics EchoCanceller::Measure(const Block& near, const Block& far, const Block& priorEcho,
                                       const Block& echo) {
    const auto product = [this](const Block& a, const Block& b) {
        return dot(std::span{a}.first(blockLength_), b);
    };
    const Block priorError = Difference(near, priorEcho);
    const Block error = Difference(near, echo);
    BlockStatistics statistics{
        .priorErrorEnergy = product(priorError, priorError),
        .errorEnergy = product(error, error),
        .errorTimesEcho = product(error, echo),
        .echoEnergy = product(echo, echo),
        .nearEnergy = product(near, near),
        .farEnergy = product(far, far),
    };
    error_ = PaddedSpectrum(error);
    const Spectrum echoSpectrum = PaddedSpectrum(echo);
    powerSpectrum(std::span{error_}.first(blockLength_), statistics.errorPower);
    powerSpectrum(std::span{echoSpectrum}.first(blockLength_), statistics.echoPower);
    powerSpectrum(filter_.NewestFar(), statistics.farPower);
    return statistics;
}

bool EchoCanceller::HasDiverged(const BlockStatistics& block) {
    const auto points = static_cast<float>(2 * blockLength_);
    const float input = points + block.nearEnergy;
    // NaN needs its own test, since it compares false with any limit.
    const bool explodes =
        std::isnan(block.errorEnergy) || block.errorEnergy > std::max(1e9f * points, 10 * input);
    const bool addsEcho = block.priorErrorEnergy > std::max(1e4f * points + block.nearEnergy, 100 * input);
    if (explodes) {
        // Exploding blocks count double, so 25 in a row reach the limit of 50, against 50 that
        // merely add echo. A single good block starts the count again.
        divergence_ += 2;
    } else if (addsEcho) {
        divergence_ += 1;
    } else {
        divergence_ = 0;
    }
    return divergence_ >= divergenceLimit;
}

void EchoCanceller::Reset() {
    filter_.Reset();
    learningRate_.Reset();
    error_ = {};
    divergence_ = 0;
    // previousOut_ feeds back into itself, so a NaN would stay in the output if it were not
    // cleared. blockNumber_ runs on.
    previousNear_ = previousFar_ = previousOut_ = 0;
}

}  // namespace AVE::aec
