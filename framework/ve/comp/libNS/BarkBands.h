// Maps FFT bins to 24 overlapping triangular bands, evenly spaced on the Bark scale, and back. Any thread.
#pragma once

#include "framework/ve/comp/libNS/Bins.h"

namespace AVE::ns {

class BarkBands {
public:
    BarkBands(int rateHz, size_t binCount);

    Bands Bin2Bark(const Bins& bins) const;
    Bins Bark2Bin(const Bands& bands) const;

private:
    /// A bin lies between the centres of `left` and the next band; its two weights add up to one.
    struct Place {
        int left;
        float rightWeight;
    };

    const size_t binCount_;
    std::array<Place, std::tuple_size_v<Bins>> places_{};
};

}  // namespace AVE::ns
