/*
 * Counts the bits in which a near block differs from each far block held, and keeps a running mean
 * of that count for each place in the history. Place i stands for a delay of i blocks, so the
 * place with the lowest mean is the candidate, and Decide judges whether it stands out enough. For
 * each near block the history is moved, then filled, then compared; places below vacant_ await
 * their far blocks and are skipped.
 */
#include "framework/ve/comp/libDelayEstimate/BinaryDelayEstimator.h"

#include "framework/ve/comp/common/FixedPoint.h"

namespace AVE::delay {
namespace {

constexpr int32_t oneBit = 1 << 9;
constexpr int32_t initialDistance = 20 * oneBit;
constexpr int32_t minAcceptedDistance = 17 * oneBit;
constexpr int32_t margin = 2 * oneBit;
constexpr int32_t clearSpread = 11 * oneBit / 2;
constexpr int slowestShift = 13;

}  // namespace

BinaryDelayEstimator::BinaryDelayEstimator() {
    meanDistances_.fill(initialDistance);
}

bool BinaryDelayEstimator::MoveFarBinarySpectrum(int delay, int waitingBlocks) {
    const bool moves = vacant_ - waitingBlocks < delay && vacant_ < historySize;
    if (moves) {
        std::shift_right(far_.begin() + vacant_, far_.end(), 1);
        ++vacant_;
    }
    offset_ = waitingBlocks - vacant_;
    return moves;
}

void BinaryDelayEstimator::AddFarBinarySpectrum(uint32_t spectrum) {
    far_[--vacant_] = spectrum;
}

void BinaryDelayEstimator::DealBinaryOffset() {
    if (offset_ < 0) {
        std::fill(std::shift_left(far_.begin(), far_.end(), -offset_), far_.end(), 0);
        std::shift_left(meanDistances_.begin(), meanDistances_.end(), -offset_);
    } else {
        std::fill(far_.begin(), std::shift_right(far_.begin(), far_.end(), offset_), 0);
        std::shift_right(meanDistances_.begin(), meanDistances_.end(), offset_);
    }
    // Leaves as many vacant places as blocks were waiting at the last move: 60 vacant and 5
    // waiting gave an offset of -55, and 60 - 55 is 5.
    vacant_ = std::min(vacant_ + offset_, historySize);
    if (delay_) {
        delay_ = std::clamp(*delay_ + offset_, 0, historySize - 1);
    }
}

std::optional<int> BinaryDelayEstimator::ProcessBinarySpectrum(uint32_t near) {
    int candidate = 0;
    int32_t best = maxDistance;
    int32_t worst = 0;
    for (int i = vacant_; i < historySize; ++i) {
        // The livelier a far block, the more its comparison counts; a silent one says nothing.
        if (const int activeBands = std::popcount(far_[i]); activeBands > 0) {
            // The shift runs from 13 for up to 5 active bands, through 10 for 16, to 7 for all 32.
            approach(meanDistances_[i], std::popcount(near ^ far_[i]) * oneBit,
                     slowestShift - 3 * activeBands / 16);
        }
        if (meanDistances_[i] < best) {
            best = meanDistances_[i];
            candidate = i;
        }
        worst = std::max(worst, meanDistances_[i]);
    }
    Decide(candidate, best, worst);
    return delay_;
}

void BinaryDelayEstimator::Decide(int candidate, int32_t best, int32_t worst) {
    // This bar only ever falls, and not below 17 bits: a clear best of 14 bits gives max(14 + 2,
    // 17) = 17.
    if (worst - best > clearSpread) {
        acceptedDistance_ = std::min(acceptedDistance_, std::max(best + margin, minAcceptedDistance));
    }
    const bool beatsPresentDelay = best <= delayDistance_;
    // The creep is 1/512 of a bit per call, so a whole bit takes 512 near blocks.
    delayDistance_ = std::min(delayDistance_ + 1, maxDistance);
    // A flat curve decides nothing. An entirely vacant history also ends here, as worst - best is
    // then negative.
    if (worst - best <= margin) {
        return;
    }
    if (best < acceptedDistance_ || beatsPresentDelay) {
        delay_ = candidate;
    }
    if (beatsPresentDelay) {
        delayDistance_ = best;
    }
}

}  // namespace AVE::delay
