// The model of the echo path: a multidelay block frequency-domain adaptive filter, with one spectrum of
// weights for each block of delay. One thread at a time.
#pragma once

#include "framework/ve/comp/common/RealFft.h"
#include "framework/ve/comp/libAEC/EchoBlock.h"

namespace AVE::aec {

class PartitionedFilter {
public:
    PartitionedFilter(RealFft& fft, size_t blockLength, int partitions);

    /// Forgets the far end and all that was learned.
    void Reset();

    void PushFar(std::span<const float> block);
    ConstPackedSpectrum NewestFar() const { return std::span{far_[0]}.first(blockLength_); }

    /// The echo of the newest far block under the present weights.
    Block EstimateEcho();

    /// Gives the partitions that hold more of the echo path a larger share of each step.
    void WeighPartitions();

    /// One gradient step on the error of the block before the newest, at a rate for each bin.
    void Adapt(const Spectrum& error, const Bins& rate);

    /// Removes the circular part of the first partition and, by turns, of one other.
    void Constrain(int64_t blockNumber);

private:
    RealFft& fft_;
    const size_t blockLength_;
    const int partitions_;
    DoubleBlock farSamples_;                       ///< The previous block, then the newest.
    std::array<Spectrum, maxPartitions + 1> far_;  ///< Newest first.
    std::array<Spectrum, maxPartitions> weights_;
    std::array<float, maxPartitions> shares_;
};

}  // namespace AVE::aec
