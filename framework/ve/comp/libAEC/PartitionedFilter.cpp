/*
 * Predicts the echo by overlap-save convolution of recent far-end spectra with learned weights,
 * and corrects those weights from the error. PushFar has to come before EstimateEcho, and also
 * between the block that produced an error and the Adapt call that uses it, because Adapt reads
 * the history one place further back. WeighPartitions sets how a step is divided among the
 * partitions, and Constrain afterwards cuts the weights back to valid impulse responses.
 */
#include "framework/ve/comp/libAEC/PartitionedFilter.h"

namespace AVE::aec {
namespace {

constexpr float idlePartitionShare = 0.1f;  // Of the strongest one, so that a changed path is still found.
constexpr float totalShare = 0.99f;

}  // namespace

PartitionedFilter::PartitionedFilter(RealFft& fft, size_t blockLength, int partitions)
    : fft_(fft), blockLength_(blockLength), partitions_(partitions) {
    Reset();
}

void PartitionedFilter::Reset() {
    farSamples_ = {};
    far_ = {};
    weights_ = {};
    shares_.fill(1.0f / static_cast<float>(partitions_));
}

void PartitionedFilter::PushFar(std::span<const float> block) {
    const auto samples = std::span{farSamples_}.first(2 * blockLength_);
    slideIn(samples, block);
    std::shift_right(far_.begin(), far_.end(), 1);
    fft_.Forward(samples, far_[0]);
}

Block PartitionedFilter::EstimateEcho() {
    Spectrum total{};
    for (int j = 0; j < partitions_; ++j) {
        const Spectrum& far = far_[j];
        const Spectrum& weights = weights_[j];
        // Bin 0 packs two real values, the lowest bin in the real part and the highest in the
        // imaginary part, so they are multiplied separately and not as one complex number.
        total[0] += Complex{far[0].real() * weights[0].real(), far[0].imag() * weights[0].imag()};
        for (size_t k = 1; k < blockLength_; ++k) {
            total[k] += far[k] * weights[k];
        }
    }
    DoubleBlock time;
    fft_.Inverse(total, std::span{time}.first(2 * blockLength_));

    Block echo{};
    // The first half of the circular result is wrapped around; only the second half equals a
    // linear convolution.
    std::copy_n(time.begin() + blockLength_, blockLength_, echo.begin());
    return echo;
}

void PartitionedFilter::WeighPartitions() {
    const auto shares = std::span{shares_}.first(partitions_);
    for (int j = 0; j < partitions_; ++j) {
        // Starting at 1 keeps untrained partitions from a zero share. Two partitions with norms 10
        // and 1 become 11 and 2 after the idle share, then about 0.78 and 0.14 with the scale 0.99
        // / 14.
        float energy = 1;
        for (const Complex weight : std::span{weights_[j]}.first(blockLength_)) {
            energy += square(weight.real()) + square(weight.imag());
        }
        shares[j] = std::sqrt(energy);
    }
    const float idleShare = idlePartitionShare * std::ranges::max(shares);
    for (float& share : shares) {
        share += idleShare;
    }
    const float scale = totalShare / (1 + sum(shares));
    for (float& share : shares) {
        share *= scale;
    }
}

void PartitionedFilter::Adapt(const Spectrum& error, const Bins& rate) {
    for (int j = 0; j < partitions_; ++j) {
        // The error belongs to the previous block, whose far end has since moved one place down;
        // hence the one extra spectrum in the history.
        const Spectrum& far = far_[j + 1];
        Spectrum& weights = weights_[j];
        weights[0] += shares_[j] * Complex{rate[0] * far[0].real() * error[0].real(),
                                           rate[blockLength_] * far[0].imag() * error[0].imag()};
        for (size_t k = 1; k < blockLength_; ++k) {
            weights[k] += shares_[j] * rate[k] * std::conj(far[k]) * error[k];
        }
    }
}

void PartitionedFilter::Constrain(int64_t blockNumber) {
    DoubleBlock buffer;
    const auto taps = std::span{buffer}.first(2 * blockLength_);
    // With 6 partitions the second index runs from 1 to 5, and block 7 picks 1 + 7 % 5 = 3. There
    // must be at least two partitions, or the remainder would divide by zero.
    for (const int64_t j : {int64_t{0}, 1 + blockNumber % (partitions_ - 1)}) {
        fft_.Inverse(weights_[j], taps);
        std::ranges::fill(taps.last(blockLength_), 0.0f);
        fft_.Forward(taps, weights_[j]);
    }
}

}  // namespace AVE::aec
