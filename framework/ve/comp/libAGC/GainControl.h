// Joins the stages of the gain control: the virtual microphone, the measurements of what it delivers, the
// compressor and the steering of the level. One thread at a time.
#pragma once

#include "framework/ve/comp/libAGC/AnalogAgc.h"
#include "framework/ve/comp/libAGC/DigitalAgc.h"
#include "framework/ve/comp/libAGC/ForegroundLevel.h"

namespace AVE::agc {

class GainControl {
public:
    /// Starts with the default configuration.
    GainControl(RealFft& fft, AgcMode mode, int rateHz, int minLevel, int maxLevel);

    int FrameLength() const { return frameLength(rateHz_); }

    /// False, with nothing changed, for a value out of range.
    bool Configure(const AgcConfig& config);

    /// Returns the virtual level that it applied.
    int ApplyVirtualMic(Bands bands, int levelIn);

    void AddMic(Frame frame);

    /// Works in place. Nothing if `levelIn` is out of range.
    std::optional<LevelAdvice> Process(Bands bands, int levelIn, bool echo);

private:
    RealFft& fft_;
    const AgcMode mode_;
    const int rateHz_;
    AnalogAgc analog_;
    DigitalAgc digital_;
    MicMeter meter_;
    Vad micVad_;
    std::optional<ForegroundLevel> foreground_;  ///< Starts over with each configuration.
    int32_t foregroundEnergy_ = 0;
    int referenceLevel_;          ///< The real microphone's level, as last told.
    int32_t virtualGain_ = 1024;  ///< Q10.
};

}  // namespace AVE::agc
