/*
 * Halves the sample rate by running even and odd samples through two all-pass chains and averaging
 * them. The chains' state carries over between calls, so an object serves one continuous stream.
 */
#include "framework/ve/comp/common/HalfBandDecimator.h"

#include "framework/ve/comp/common/Numeric.h"

namespace AVE {
namespace {

// An elliptic half-band design in Q16: flat up to 0.23 of the input rate, 73 dB down from 0.27.
using Coefficients = std::array<int32_t, 3>;
constexpr Coefficients laterCoefficients{4470, 29404, 52429};
constexpr Coefficients earlierCoefficients{15746, 42017, 61242};
constexpr int stateBits = 10;

// state[i] is a section's last input and state[i + 1] its last output, which is also the next
// section's last input; three sections thus need four words.
int32_t allPass(std::span<int32_t, 4> state, const Coefficients& coefficients, int16_t sample) {
    int32_t value = sample << stateBits;
    for (size_t i = 0; i < coefficients.size(); ++i) {
        // The product needs 64 bits.
        const auto step = static_cast<int32_t>(int64_t{coefficients[i]} * (value - state[i + 1]) >> 16);
        const int32_t output = state[i] + step;
        state[i] = value;
        value = output;
    }
    return state.back() = value;
}

}  // namespace

std::span<int16_t> HalfBandDecimator::Process(std::span<const int16_t> in, std::span<int16_t> out) {
    // An odd last sample is ignored: 5 in give 2 out.
    out = out.first(in.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        const int32_t both = allPass(earlier_, earlierCoefficients, in[2 * i]) +
                             allPass(later_, laterCoefficients, in[2 * i + 1]);
        // Rounds while dropping the state bits and halving: 3072 becomes (3072 + 1024) >> 11 = 2.
        out[i] = saturate<int16_t>((both + (1 << stateBits)) >> (stateBits + 1));
    }
    return out;
}

}  // namespace AVE
