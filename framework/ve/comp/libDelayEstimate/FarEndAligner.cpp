/*
 * Runs one cycle for each near block: age the history, fill its vacant places from the far ring,
 * compare, and return the far block at the chosen delay. The samples in history_ and the binary
 * spectra in the estimator describe the same blocks, so the indices here must move whenever the
 * estimator's history does.
 */
#include "framework/ve/comp/libDelayEstimate/FarEndAligner.h"

#include <algorithm>

#include "framework/ve/comp/libNS/Ns.h"

namespace AVE::delay {
namespace {

constexpr int startUpBlocks = 500;  // Until then the history waits for the far end.
constexpr int maxLagBlocks = 50;
constexpr int defaultEstimateBlocks = 60;
constexpr int headroomBlocks = 2;  // Keeps the start of the echo inside the canceller's filter.
constexpr int repeatsToLock = 200;
constexpr int repeatsToFollow = 96;

constexpr int wrapped(int index) {
    // The remainder of a negative number is negative in C++: -3 gives -3, then 147.
    constexpr int size = BinaryDelayEstimator::historySize;
    return (index % size + size) % size;
}

}  // namespace

FarEndAligner::FarEndAligner(SampleRing& farRing, int rateHz)
    : farRing_(farRing),
      blockLength_(rateHz > 16000 ? maxBlockLength : maxBlockLength / 2),
      farSpectrum_(rateHz),
      nearSpectrum_(rateHz) {}

std::span<const int16_t> FarEndAligner::Align(std::span<const int16_t> near) {
    blockCount_ = std::min(blockCount_ + 1, startUpBlocks);
    // Ageing opens the places that the far blocks then fill, and both come before the comparison
    // so that it sees the newest far block.
    AgeHistory();
    TakeFarBlocks();
    FollowEstimate(estimator_.ProcessBinarySpectrum(nearSpectrum_.Analyse(near)));
    return std::span{history_[wrapped(readIndex_ - delay_)]}.first(blockLength_);
}

void FarEndAligner::AgeHistory() {
    const int waitingBlocks = farRing_.Available() / blockLength_;
    if (waitingBlocks == 0 && blockCount_ < startUpBlocks) {
        return;
    }
    if (estimator_.MoveFarBinarySpectrum(delay_, waitingBlocks)) {
        readIndex_ = wrapped(readIndex_ + 1);
    }
    // A far end that lags this much is not going to catch up: count from its newest block again.
    if (const int offset = estimator_.GetOffset(); offset < -maxLagBlocks) {
        estimator_.DealBinaryOffset();
        // The index and the delay shift alike, so the block picked stays the same: with an offset
        // of -55, 100 - 58 and 45 - 3 are both 42. The last estimate shifts too, so that its
        // repeats go on counting.
        readIndex_ = wrapped(readIndex_ + offset);
        lastEstimate_ += offset;
        delay_ += offset;
    }
}

void FarEndAligner::TakeFarBlocks() {
    // Without a vacancy, blocks stay queued in the ring until the history ages again.
    while (farRing_.Available() >= blockLength_ && estimator_.HasVacancy()) {
        Block scratch;
        const auto block = farRing_.Read(std::span{scratch}.first(blockLength_));
        estimator_.AddFarBinarySpectrum(farSpectrum_.Analyse(block));
        writeIndex_ = wrapped(writeIndex_ + 1);
        std::ranges::copy(block, history_[writeIndex_].begin());
    }
}

void FarEndAligner::FollowEstimate(std::optional<int> decision) {
    const int estimate = decision.value_or(defaultEstimateBlocks);
    // No decision never equals the last estimate, so the default of 60 blocks cannot build up
    // repeats and lock.
    repeats_ = decision == lastEstimate_ ? std::min(repeats_, repeatsToLock) + 1 : 0;
    lastEstimate_ = estimate;

    const int wanted = std::max(estimate - headroomBlocks, 0);
    // Before the lock every change is followed at once; after it, only an estimate repeated 97
    // times.
    if (wanted != delay_ && (!locked_ || repeats_ > repeatsToFollow)) {
        delay_ = wanted;
        Ns_Set_DelayDrifting();
    }
    locked_ = locked_ || repeats_ > repeatsToLock;
}

}  // namespace AVE::delay
