// Finds where a waveform best repeats itself, and judges how audible a splice there would be. Positions and
// lengths count interleaved samples. Any thread.
#pragma once

#include <cstdint>
#include <span>

namespace AVE::apa {

using Samples = std::span<const int16_t>;

struct SpliceSearch {
    /// The positions from `start` up to `end`, counted from `origin`.
    struct Range {
        int origin;
        int start;
        int end;
        bool laterWinsTies;
    };

    /// Whether every tenth of the first segment is below -65 dB.
    bool isSilence(Samples input) const;

    /// The position whose segment correlates best with the segment at the origin.
    int find_synch(Samples input, Range range) const;

    /// How periodic the start of `input` is with this period: up to 2, and up to 2 more if it is quiet.
    float Quality(Samples input, int period) const;

    int channels = 0;
    int segmentLength = 0;
    int waveformSubsampling = 1;
    int correlationSubsampling = 1;
};

}  // namespace AVE::apa
