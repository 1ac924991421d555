// Finds the delay, in blocks, at which the far end's binary spectra differ least from the near end's.
//
// The far history ages with the capture side, not with the render side: when far blocks are late it moves on
// without them and leaves vacant places at its new end, which they fill when they come. One thread at a time.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace AVE::delay {

class BinaryDelayEstimator {
public:
    static constexpr int historySize = 150;

    BinaryDelayEstimator();

    /// Ages the history by a block and returns true, unless far blocks are overdue by the whole of `delay`.
    bool MoveFarBinarySpectrum(int delay, int waitingBlocks);

    bool HasVacancy() const { return vacant_ > 0; }

    /// Fills the oldest vacant place; there must be one.
    void AddFarBinarySpectrum(uint32_t spectrum);

    /// By how many blocks the far end was ahead at the last move; negative when it was behind.
    int GetOffset() const { return offset_; }

    /// Takes the offset out of the history and the estimate.
    void DealBinaryOffset();

    /// Compares a near block with the history. Nothing until the first decision.
    std::optional<int> ProcessBinarySpectrum(uint32_t near);

private:
    // Distances are numbers of differing bits, in Q9.
    static constexpr int32_t maxDistance = 32 << 9;

    void Decide(int candidate, int32_t best, int32_t worst);

    std::array<uint32_t, historySize> far_{};  ///< Newest first.
    std::array<int32_t, historySize> meanDistances_;
    int vacant_ = 0;
    int offset_ = 0;
    int32_t acceptedDistance_ = maxDistance;  ///< A candidate below this is always believed.
    int32_t delayDistance_ =
        maxDistance;  ///< That of the present delay; it creeps up, to let it be replaced.
    std::optional<int> delay_;
};

}  // namespace AVE::delay
