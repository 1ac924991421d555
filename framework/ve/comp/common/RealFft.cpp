/*
 * Computes real DFTs by running libavutil's complex FFT over in_ and out_, which both directions
 * share, so each call overwrites the values left by the one before. Only forward plans exist,
 * since Inverse is computed with a forward transform too.
 */
#include "framework/ve/comp/common/RealFft.h"

#include <bit>

extern "C" {
#include <libavutil/tx.h>
}

namespace AVE {

void RealFft::ContextDeleter::operator()(AVTXContext* context) const {
    av_tx_uninit(&context);
}

RealFft::RealFft() {
    int length = minLength;
    for (Plan& plan : plans_) {
        const float scale = 1;
        AVTXContext* context = nullptr;
        // A plan that fails keeps a null context, which IsValid reports and Transform does not
        // check.
        if (av_tx_init(&context, &plan.run, AV_TX_FLOAT_FFT, 0, length, &scale, 0) == 0) {
            plan.context.reset(context);
        }
        length *= 2;
    }
}

bool RealFft::IsValid() const {
    return std::ranges::all_of(plans_, [](const Plan& plan) { return plan.context != nullptr; });
}

void RealFft::Forward(std::span<const float> time, PackedSpectrum spectrum, float gain) {
    const size_t half = time.size() / 2;
    std::ranges::copy(time, in_.begin());
    Transform(time.size());

    const float scale = gain / static_cast<float>(time.size());
    spectrum[0] = Complex{out_[0].real(), out_[half].real()} * scale;
    for (size_t k = 1; k < half; ++k) {
        spectrum[k] = out_[k] * scale;
    }
}

void RealFft::Inverse(ConstPackedSpectrum spectrum, std::span<float> time, float gain) {
    // The forward transform of the conjugate spectrum is the real signal.
    const size_t half = time.size() / 2;
    in_[0] = spectrum[0].real();
    in_[half] = spectrum[0].imag();
    for (size_t k = 1; k < half; ++k) {
        in_[k] = std::conj(spectrum[k]);
        // The upper bins of a real signal mirror the lower ones as conjugates, so here the two
        // conjugations cancel.
        in_[time.size() - k] = spectrum[k];
    }
    Transform(time.size());

    // Forward has already divided by n, so only its gain is left to undo.
    const float scale = 1 / gain;
    for (size_t i = 0; i < time.size(); ++i) {
        time[i] = out_[i].real() * scale;
    }
}

void RealFft::Transform(size_t length) {
    // Lengths 128, 256 and 512 give the indices 0, 1 and 2; no other length has a plan.
    const Plan& plan = plans_[std::countr_zero(length / minLength)];
    plan.run(plan.context.get(), out_.data(), in_.data(), sizeof(Complex));
}

}  // namespace AVE
