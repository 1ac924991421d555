// The gain control's voice activity detector: how far a frame's level below 2 kHz stands out from the
// long-term level. One thread at a time.
#pragma once

#include "framework/ve/comp/common/HalfBandDecimator.h"
#include "framework/ve/comp/libAGC/Frame.h"

namespace AVE::agc {

class Vad {
public:
    void Agc_ProcessVad(Frame frame);

    /// The log likelihood of speech over its absence, in Q10, within ±2.
    int32_t LogRatio() const { return logRatio_; }

    /// The level's standard deviations, in Q10.
    int32_t LongTermDeviation() const { return longTerm_.deviation; }
    int32_t ShortTermDeviation() const { return shortTerm_.deviation; }

private:
    struct LevelStatistics {
        int32_t mean = 15 << 10;        ///< Q10.
        int32_t meanSquare = 500 << 8;  ///< Q8.
        int32_t deviation = 0;          ///< Q10.
    };

    uint32_t Energy(Frame frame);

    HalfBandDecimator decimator_;
    int16_t highPass_ = 0;
    int32_t frames_ = 3;  ///< The weight of the long-term past.
    int32_t logRatio_ = 0;
    LevelStatistics shortTerm_;
    LevelStatistics longTerm_;
};

}  // namespace AVE::agc
