// Shortens or lengthens 20 ms frames without changing their pitch, by waveform-similarity overlap-add: a
// frame fades into itself some pitch periods later or earlier. Lengths count interleaved samples.
// One thread at a time.
#pragma once

#include <array>
#include <optional>

#include "framework/ve/comp/jbmapa/QualityGate.h"
#include "framework/ve/comp/jbmapa/SpliceSearch.h"

namespace AVE::apa {

class TimeStretcher {
public:
    static constexpr int maxRateHz = 48000;

    /// Without a format: the frame length is 0.
    TimeStretcher() = default;
    TimeStretcher(int rateHz, int channels);

    int FrameLength() const { return frameLength_; }

    void SetScale(int percent);
    void SetQuality(const QualityGate& gate) { gate_ = gate; }
    void SetSubsampling(int waveform, int correlation);

    /// Writes up to 1.75 frames and returns their length; nothing if that is more than the history holds.
    std::optional<int> Process(Samples frame, int maxChange, int16_t* out);

private:
    static constexpr int normalScale = 100;
    static constexpr int historyCapacity = 12288;

    // A jump is the distance from the start of the frame to where it goes on; 0 leaves the frame as it is.
    int ShorteningJump(Samples frame, int maxChange);
    int LengtheningJump(Samples lastTwoFrames);
    bool IsWorthwhile(int jump, int maxChange) const;
    void Splice(Samples lastTwoFrames, int jump, int16_t* out) const;
    bool Remember(Samples output);
    void CountFrame(int change);

    int frameLength_ = 0;
    int minPitch_ = 0;
    int searchLength_ = 0;
    SpliceSearch search_;
    QualityGate gate_;
    std::array<float, maxRateHz / 100> fadeIn_{};
    std::array<int16_t, historyCapacity> history_{};  ///< The latest output.
    int historyLength_ = 0;
    int scale_ = normalScale;
    int addedSamples_ = 0;  ///< Since the scale changed.
    int frames_ = 0;        ///< Since the scale changed.
};

}  // namespace AVE::apa
