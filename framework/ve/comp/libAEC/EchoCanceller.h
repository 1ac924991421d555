// Subtracts the echo of an aligned far-end block from a near-end block, and learns the echo path as it goes.
// One thread at a time.
#pragma once

#include "framework/ve/comp/libAEC/LearningRate.h"
#include "framework/ve/comp/libAEC/PartitionedFilter.h"

namespace AVE::aec {

class EchoCanceller {
public:
    EchoCanceller(RealFft& fft, size_t blockLength, int partitions, int rateHz);

    /// Each argument is one block. `echo` receives what was taken out of `near`.
    void ProcessBlock(const int16_t* near, const int16_t* far, int16_t* out, int16_t* echo);

private:
    Block PreEmphasise(const int16_t* samples, float& previous) const;
    Block Difference(const Block& a, const Block& b) const;
    Spectrum PaddedSpectrum(const Block& block);
    BlockStatistics Measure(const Block& near, const Block& far, const Block& priorEcho, const Block& echo);
    bool HasDiverged(const BlockStatistics& block);
    void Reset();

    RealFft& fft_;
    const size_t blockLength_;
    Block fadeIn_{};
    PartitionedFilter filter_;
    LearningRate learningRate_;
    Spectrum error_{};  ///< Of the last block; the next one learns from it.
    int64_t blockNumber_ = 0;
    int divergence_ = 0;
    float previousNear_ = 0;
    float previousFar_ = 0;
    float previousOut_ = 0;
};

}  // namespace AVE::aec
