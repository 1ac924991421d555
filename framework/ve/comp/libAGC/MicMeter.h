// Measures microphone frames for the analog part, and keeps up to two measurements until it takes them.
// One thread at a time.
#pragma once

#include "framework/ve/comp/common/HalfBandDecimator.h"
#include "framework/ve/comp/libAGC/Frame.h"

namespace AVE::agc {

struct Measurement {
    Envelope envelope{};
    std::array<int32_t, 5> energies{};  ///< The mean square of each 2 ms.
};

class MicMeter {
public:
    void Add(Frame frame);

    /// The oldest measurement; if none is queued, the last one again.
    const Measurement& Front() const { return queue_[0]; }
    void Pop();

private:
    HalfBandDecimator decimator_;
    std::array<Measurement, 2> queue_;
    int queued_ = 0;
};

}  // namespace AVE::agc
