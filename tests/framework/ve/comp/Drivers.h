// Runs whole signals through the capture components, in the portions in which the engine feeds them.
#pragma once

#include <stdexcept>

#include "framework/ve/comp/libAEC/SpeechEnhance.h"
#include "framework/ve/comp/libAGC/Agc.h"
#include "platform/core/UniqueHandle.h"
#include "tests/support/audio/Signals.h"

namespace test::audio {

inline void require(int status) {
    if (status != 0) {
        throw std::runtime_error("status " + std::to_string(status));
    }
}

class Enhancer {
public:
    explicit Enhancer(int rateHz) : chunk_(rateHz / 50) {
        int error = 0;
        handle_.reset(AVE::SpeechEnhance_Creat(&error));
        require(error);
        require(AVE::SpeechEnhance_Init(get(), rateHz, rateHz, rateHz));
    }

    AVE::SpeechEnhance* get() const { return handle_.get(); }

    /// Nothing is played once `far` has ended.
    Samples run(Samples near, SampleView far, bool cancelEcho = true, bool suppressNoise = true) {
        for (size_t at = 0; at + chunk_ <= near.size(); at += chunk_) {
            if (at + chunk_ <= far.size()) {
                require(AVE::SpeechEnhance_BufferFarend(get(), &far[at], chunk_));
            }
            int count = 0;
            require(AVE::SpeechEnhance_Process(get(), &near[at], chunk_, &near[at], &count, cancelEcho,
                                               suppressNoise));
        }
        return near;
    }

private:
    const int chunk_;
    platform::UniqueHandle<AVE::SpeechEnhance, AVE::SpeechEnhance_Free> handle_;
};

/// The gain control behind its virtual microphone.
class Leveller {
public:
    explicit Leveller(int rateHz, AVE::AgcConfig config = {},
                      AVE::AgcMode mode = AVE::AgcMode::adaptiveDigital)
        : frame_(rateHz / 100) {
        AVE::AgcState* state = nullptr;
        require(AVE::Agc_Create(&state));
        state_.reset(state);
        require(AVE::Agc_Init(state, 0, 255, mode, rateHz, &config));
    }

    AVE::AgcState* get() const { return state_.get(); }
    int level() const { return level_; }

    Samples run(Samples signal, bool echo = false) {
        for (size_t at = 0; at + frame_ <= signal.size(); at += frame_) {
            int16_t* const band = &signal[at];
            uint8_t warning = 0;
            require(AVE::Agc_VirtualMic(get(), &band, 1, frame_, 0, &level_));
            require(AVE::Agc_Process(get(), &band, 1, frame_, &band, level_, &level_, echo, &warning));
        }
        return signal;
    }

private:
    const int frame_;
    platform::UniqueHandle<AVE::AgcState, AVE::Agc_Free> state_;
    int level_ = 0;
};

}  // namespace test::audio
