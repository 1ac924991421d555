// Decides whether a splice is good enough. Refusals lower the bar and successes raise it, so that splices
// neither stay away for long nor crowd together. One thread at a time.
#pragma once

#include <algorithm>

namespace AVE::apa {

class QualityGate {
public:
    QualityGate() = default;
    QualityGate(float target, int reductionLimit, int riseLimit)
        : target_(target), reductionLimit_(reductionLimit), riseLimit_(riseLimit) {}

    bool Admit(float quality) {
        const bool passes = quality >= target_ - reductionStep * static_cast<float>(bad_) +
                                           riseStep * static_cast<float>(good_);
        const int change = passes ? 1 : -1;
        good_ = std::clamp(good_ + change, 0, riseLimit_);
        bad_ = std::clamp(bad_ - change, 0, reductionLimit_);
        return passes;
    }

private:
    static constexpr float reductionStep = 0.1f;
    static constexpr float riseStep = 0.2f;

    float target_ = 0;
    int reductionLimit_ = 0;
    int riseLimit_ = 0;
    int bad_ = 0;
    int good_ = 0;
};

}  // namespace AVE::apa
