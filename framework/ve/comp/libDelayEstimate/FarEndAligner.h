// Keeps the recent far end and picks, for each near block, the far block whose echo it holds.
// One thread at a time.
#pragma once

#include "framework/ve/comp/libDelayEstimate/BinaryDelayEstimator.h"
#include "framework/ve/comp/libDelayEstimate/BinarySpectrum.h"
#include "framework/ve/comp/libDelayEstimate/SampleRing.h"

namespace AVE::delay {

class FarEndAligner {
public:
    /// Takes the far end from `farRing`, which must outlive this object.
    FarEndAligner(SampleRing& farRing, int rateHz);

    int BlockLength() const { return blockLength_; }

    /// How many blocks back the far end is taken.
    int Delay() const { return delay_; }

    /// Once locked, the delay follows only an estimate that has held for a while.
    bool IsLocked() const { return locked_; }

    /// The result is valid until the next call.
    std::span<const int16_t> Align(std::span<const int16_t> near);

private:
    static constexpr int maxBlockLength = 128;
    using Block = std::array<int16_t, maxBlockLength>;

    void AgeHistory();
    void TakeFarBlocks();
    void FollowEstimate(std::optional<int> decision);

    SampleRing& farRing_;
    const int blockLength_;
    BinarySpectrum farSpectrum_;
    BinarySpectrum nearSpectrum_;
    BinaryDelayEstimator estimator_;
    std::array<Block, BinaryDelayEstimator::historySize> history_{};
    int writeIndex_ = 0;  ///< The newest far block.
    int readIndex_ = 0;   ///< The place of the far block that is due now.
    int blockCount_ = 0;  ///< Counts up to the end of the start-up only.
    int delay_ = 0;
    int lastEstimate_ = 0;
    int repeats_ = 0;  ///< Of the last estimate; counts just past what locks.
    bool locked_ = false;
};

}  // namespace AVE::delay
