// Halves the sample rate: the low band of a two-band QMF bank made of two all-pass branches.
// One thread at a time.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace AVE {

class HalfBandDecimator {
public:
    /// Writes half as many samples as it reads, and returns them. `out` may start where `in` does.
    std::span<int16_t> Process(std::span<const int16_t> in, std::span<int16_t> out);

private:
    /// The last input of each of three sections, then the last output; Q10.
    using Branch = std::array<int32_t, 4>;

    Branch earlier_{};
    Branch later_{};
};

}  // namespace AVE
