/*
 * Builds the compressor's curve in integer arithmetic. For each entry the input level gives a gain
 * in decibels, from a straight line where the limiter rules and from a soft knee elsewhere; a
 * twentieth of it, as a power of ten, becomes the Q16 gain.
 */
#include "framework/ve/comp/libAGC/GainTable.h"

#include "framework/ve/comp/common/FixedPoint.h"
#include "framework/ve/comp/common/Numeric.h"

namespace AVE::agc {
namespace {

// Levels and logarithms are in Q14.
constexpr int64_t one = 1 << 14;
constexpr int64_t log2Of10 = 54426;
constexpr int64_t log2OfE = 23637;
constexpr int64_t dbPerEntry = 49321;
constexpr int64_t powerKnee = 22817;  // Two straight lines through this, near the root of 2, stand for 2^x.

constexpr int ratio = 3;
constexpr int maxGainRangeDb = 127;

// log2(1 + e^k) in Q8. The loudest entries of the gain table read up to three places past the gain range.
const auto kGenFuncTable =
    makeTable<uint16_t, maxGainRangeDb + 4>([](int k) { return 256 * std::log2(1 + std::exp(k)); });

/// log2(1 + e^x).
int64_t softKnee(int64_t x) {
    // Interpolates between whole steps. With the widest range of 127, entry 0 of the gain table
    // leads to 129.007, which reads places 129 and 130, the last one.
    const int64_t magnitude = std::abs(x);
    const int64_t below = kGenFuncTable[magnitude / one];
    const int64_t above = kGenFuncTable[magnitude / one + 1];
    const int64_t valueQ22 = below * one + (above - below) * (magnitude % one);
    if (x >= 0) {
        return valueQ22 >> 8;
    }
    // log2(1 + e^-x) = log2(1 + e^x) - x log2(e), with as many bits as 32-bit products keep.
    const int zeros = leadingZeros(static_cast<uint32_t>(magnitude));
    const int droppedBits = std::max(15 - zeros, 0);
    const int scale = std::max(9 - zeros, 0);
    const int64_t linear = (magnitude >> droppedBits) * log2OfE >> std::max(6 - droppedBits, 0);
    // Rounding could take the difference below zero far down the curve. For x = -1 the result is
    // 7403, or 0.452.
    return std::max<int64_t>((valueQ22 >> scale) - linear, 0) >> (8 - scale);
}

/// A Q14 number over a Q8 number, rounded to Q14.
int64_t divide(int32_t numerator, int32_t denominator) {
    // The larger operand, in effect, sets the shift, so that both keep as many bits as fit. The
    // denominator is shifted nine places less, which makes the quotient Q15, with one spare bit
    // for rounding.
    const int shift = std::abs(int64_t{numerator}) > denominator / 256 ? normalisationShift(numerator)
                                                                       : normalisationShift(denominator) + 8;
    const int64_t quotientQ15 = shiftLeft(numerator, shift) / shiftLeft(denominator, shift - 9);
    return (quotientQ15 + (quotientQ15 < 0 ? -1 : 1)) / 2;
}

/// 10^x in Q16.
int32_t powerOfTen(int64_t x) {
    const int64_t scaled = x > 39000 ? ((x >> 1) * log2Of10 + one / 4) >> 13 : (x * log2Of10 + one / 2) >> 14;
    const int64_t exponent = scaled + 16 * one;
    // The exponent already includes the 16 places of Q16, so anything down here is a gain too
    // small to represent.
    if (exponent <= 0) {
        return 0;
    }
    // At 31 the sum saturates, so larger exponents need no distinction.
    const auto whole = static_cast<int>(std::min<int64_t>(exponent / one, 31));
    const int64_t fraction = exponent % one;
    const int64_t rise = fraction >= one / 2 ? one - ((one - fraction) * (2 * one - powerKnee) >> 13)
                                             : fraction * (powerKnee - one) >> 13;
    // For x = 0.5 this gives 208168, or 3.18 where the exact value is 3.16.
    return saturate<int32_t>((int64_t{1} << whole) + shiftLeft(rise, whole - 14));
}

}  // namespace

std::optional<GainTable> Agc_CalculateGainTable(int compressionGainDb, int targetLevelDb, bool limiterEnable,
                                                int analogTargetDb) {
    // Two thirds, rounded: the share of a level difference that a 3:1 compressor removes. 10 dB
    // become 7.
    const auto compressed = [](int64_t db) { return ((ratio - 1) * db + ratio / 2) / ratio; };
    const int64_t maxGainDb =
        analogTargetDb - targetLevelDb + std::max<int64_t>(compressed(compressionGainDb - analogTargetDb), 0);
    const int64_t gainRangeDb = compressed(compressionGainDb);
    // Must precede the lookup of kneeAtRange, which uses the range as its index.
    if (gainRangeDb < 0 || gainRangeDb > maxGainRangeDb) {
        return std::nullopt;
    }
    // Covers entry 0, above full scale, entry 1, at full scale, and those down to the analog
    // target: 12 dB give 2 + 3 = 5 entries.
    const int64_t limitedEntries = limiterEnable ? 2 + analogTargetDb * (one / 2) / (dbPerEntry / 2) : 0;
    const int32_t kneeAtRange = kGenFuncTable[gainRangeDb];

    GainTable table;
    for (int i = 0; i < std::ssize(table); ++i) {
        const int64_t belowFullScale = (i - 1) * dbPerEntry;
        if (i < limitedEntries) {
            // The gain makes up the whole distance to the target level, so the output stays there
            // whatever the input.
            table[i] = powerOfTen((belowFullScale - targetLevelDb * one + 10) / 20);
        } else {
            // The knee takes the full range off at full scale and almost nothing far below. With a
            // maximum of 9 dB and a range of 8, entry 1 gets 1 dB.
            const int64_t knee = softKnee(gainRangeDb * one - compressed(belowFullScale));
            const auto numerator = saturate<int32_t>(maxGainDb * kneeAtRange * 64 - knee * gainRangeDb);
            table[i] = powerOfTen(divide(numerator, 20 * kneeAtRange));
        }
    }
    return table;
}

}  // namespace AVE::agc
