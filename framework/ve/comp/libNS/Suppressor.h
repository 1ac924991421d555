// Removes noise and residual echo from 10 ms frames, by windowed FFT and overlap-add. The output lags the
// input by the overlap, 6 ms. One thread at a time.
#pragma once

#include "framework/ve/comp/common/RealFft.h"
#include "framework/ve/comp/libNS/ComfortNoise.h"
#include "framework/ve/comp/libNS/GainStage.h"
#include "framework/ve/comp/libNS/NoiseEstimator.h"
#include "framework/ve/comp/libNS/ResidualEchoEstimator.h"

namespace AVE::ns {

class Suppressor {
public:
    Suppressor(RealFft& fft, int rateHz);

    size_t FrameLength() const { return frameLength_; }

    /// `echo` is what the canceller took out to leave `clean`. `out` may be `clean`.
    void NS_Proc(std::span<const int16_t> clean, std::span<const int16_t> echo, std::span<int16_t> out,
                 bool suppressNoise);

private:
    using Samples = std::array<float, maxFftLength>;
    using Spectrum = std::array<Complex, maxFftLength / 2>;

    float MeasureErleDb(std::span<const int16_t> clean, std::span<const int16_t> echo);
    Bins Analyse(Samples& history, std::span<const int16_t> frame, PackedSpectrum spectrum);
    void Synthesise(ConstPackedSpectrum spectrum, std::span<int16_t> out);

    RealFft& fft_;
    const size_t frameLength_;
    const size_t fftLength_;
    const size_t binCount_;
    Samples window_{};
    Samples nearHistory_{};
    Samples echoHistory_{};
    Samples overlap_{};
    int64_t frameNumber_ = 0;
    float microphonePower_ = 0;
    float cleanPower_ = 0;
    NoiseEstimator noise_;
    ResidualEchoEstimator residualEcho_;
    ComfortNoise comfortNoise_;
    GainStage gainStage_;
};

}  // namespace AVE::ns
