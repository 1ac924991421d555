/*
 * Each frame is appended to a history, windowed and transformed; its bins are scaled by gains,
 * topped up with comfort noise, transformed back and overlap-added. The noise estimate feeds the
 * residual echo estimate, both feed the comfort noise, and all three feed the gain stage, so their
 * order within a frame is fixed. The histories, the overlap and the smoothed powers carry over
 * between frames, so the frames must arrive in sequence.
 */
#include "framework/ve/comp/libNS/Suppressor.h"

#include <bit>

namespace AVE::ns {
namespace {

constexpr float fftGain =
    2;  // A bin then holds the amplitude of its sinusoid; the power thresholds assume so.
constexpr float erleSmoothing = 0.3f;

void MultiByGain(PackedSpectrum spectrum, const Bins& gains) {
    // The packed form keeps the real Nyquist bin in the imaginary part of the first element. Its
    // gain is the last one, at index spectrum.size().
    spectrum[0] = {0, spectrum[0].imag() * gains[spectrum.size()]};  // DC is never wanted.
    for (size_t k = 1; k < spectrum.size(); ++k) {
        spectrum[k] *= gains[k];
    }
}

}  // namespace

// At 8 kHz a frame of 80 samples gets an FFT of 128, hence 65 bins and edges of 48 samples. The
// initialisers build on one another, so the members must stay declared in this order.
Suppressor::Suppressor(RealFft& fft, int rateHz)
    : fft_(fft),
      frameLength_(frameLength(rateHz)),
      fftLength_(std::bit_ceil(frameLength_)),
      binCount_(fftLength_ / 2 + 1),
      noise_(binCount_),
      residualEcho_(binCount_),
      comfortNoise_(binCount_),
      gainStage_(rateHz, binCount_) {
    // Flat, with sine edges: applied twice, overlapping edges add up to one.
    const size_t edge = fftLength_ - frameLength_;
    for (size_t i = 0; i < fftLength_; ++i) {
        // With edges of 48, sample 104 is 24 from the end and gets sin(45°), about 0.707. In the
        // next frame, 80 samples on, it is sample 24 with the same weight, and the two squares add
        // up to 1.
        const double rise =
            static_cast<double>(std::min({i, fftLength_ - i, edge})) / static_cast<double>(edge);
        window_[i] = static_cast<float>(std::sin(rise * std::numbers::pi / 2));
    }
}

void Suppressor::NS_Proc(std::span<const int16_t> clean, std::span<const int16_t> echo,
                         std::span<int16_t> out, bool suppressNoise) {
    ++frameNumber_;
    const float erleDb = MeasureErleDb(clean, echo);

    // Of the echo only the power is needed, so the near end takes its place in the buffer.
    Spectrum buffer;
    const PackedSpectrum spectrum = std::span{buffer}.first(fftLength_ / 2);
    const Bins echoPower = Analyse(echoHistory_, echo, spectrum);
    const Bins nearPower = Analyse(nearHistory_, clean, spectrum);

    if (suppressNoise) {
        noise_.NoiseSpectrumVarEst(nearPower, frameNumber_);
    } else {
        noise_.Skip();
    }
    residualEcho_.ResidualEchoEst(nearPower, echoPower, noise_.Estimate());
    comfortNoise_.CNG_NoiseEst(noise_, residualEcho_.IsEchoStrong());

    const GainStage::Powers powers{nearPower, noise_.Estimate(), comfortNoise_.Level(),
                                   residualEcho_.Estimate()};
    const Bins gains = gainStage_.NoiseSuppress(powers, erleDb);
    MultiByGain(spectrum, gains);
    // Must follow the gains, which would otherwise attenuate the comfort noise too.
    comfortNoise_.Fill(spectrum, gains);
    Synthesise(spectrum, out);
}

// The echo return loss enhancement: the canceller's input over its output.
float Suppressor::MeasureErleDb(std::span<const int16_t> clean, std::span<const int16_t> echo) {
    float microphoneEnergy = 0;
    float cleanEnergy = 0;
    for (size_t i = 0; i < frameLength_; ++i) {
        // Adding the removed echo back restores the microphone signal; the sum is formed as int,
        // so it cannot overflow 16 bits. Smoothed energies of 1000 and 10 give 20 dB, and silence
        // in both gives 0.
        microphoneEnergy += square(static_cast<float>(clean[i] + echo[i]));
        cleanEnergy += square<float>(clean[i]);
    }
    smooth(microphonePower_, microphoneEnergy, erleSmoothing);
    smooth(cleanPower_, cleanEnergy, erleSmoothing);
    return powerToDb(microphonePower_ + epsilon) - powerToDb(cleanPower_ + epsilon);
}

Bins Suppressor::Analyse(Samples& history, std::span<const int16_t> frame, PackedSpectrum spectrum) {
    const auto recent = std::span{history}.first(fftLength_);
    slideIn(recent, frame);
    Samples windowed;
    // Stops at the end of `recent`, the shorter range; the rest of `windowed` stays unset and is
    // not passed on.
    std::ranges::transform(recent, window_, windowed.begin(), std::multiplies{});
    fft_.Forward(std::span{windowed}.first(fftLength_), spectrum, fftGain);

    Bins power{};
    powerSpectrum(spectrum, power);
    return power;
}

void Suppressor::Synthesise(ConstPackedSpectrum spectrum, std::span<int16_t> out) {
    Samples time;
    fft_.Inverse(spectrum, std::span{time}.first(fftLength_), fftGain);
    for (size_t i = 0; i < fftLength_; ++i) {
        overlap_[i] += time[i] * window_[i];
    }
    // No later frame reaches these first samples, so they are complete; the rest still waits for
    // the next frame's rising edge.
    std::transform(overlap_.begin(), overlap_.begin() + frameLength_, out.begin(), toSample);
    // The vacated tail must be zero, because the next frame is added onto it.
    std::fill(std::shift_left(overlap_.begin(), overlap_.end(), frameLength_), overlap_.end(), 0.0f);
}

}  // namespace AVE::ns
