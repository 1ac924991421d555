#include "framework/ve/engine/audio/SpeechProcessor.h"

#include "framework/ve/comp/libAEC/SpeechEnhance.h"
#include "framework/ve/comp/libAGC/Agc.h"
#include "framework/ve/engine/base/Log.h"
#include "platform/core/UniqueHandle.h"

namespace AVE {
namespace {

constexpr int rateHz = speechFormat.sampleRate;
constexpr int gainFrameSamples = rateHz / 100;
constexpr int maxVirtualLevel = 255;

void controlGain(AgcState* gain, std::int16_t* frame) {
    int level = 0;
    int nextLevel = 0;
    std::uint8_t saturated = 0;
    // The level given stays 0, because a change would read as the user's hand on a real microphone.
    if (Agc_VirtualMic(gain, &frame, 1, gainFrameSamples, 0, &level) == 0 &&
        Agc_Process(gain, &frame, 1, gainFrameSamples, &frame, level, &nextLevel, false, &saturated) == 0 &&
        nextLevel != level) {
        CLog::DBG("[Info] Agc -- agc virtual mic level: %d\n", nextLevel);
    }
}

}  // namespace

struct SpeechProcessor::Stages {
    platform::UniqueHandle<SpeechEnhance, SpeechEnhance_Free> enhancer;
    platform::UniqueHandle<AgcState, Agc_Free> gain;
    bool hasNearEnd = false;
};

SpeechProcessor::SpeechProcessor() = default;

SpeechProcessor::~SpeechProcessor() = default;

void SpeechProcessor::Reset() {
    int error = 0;
    AgcState* gain = nullptr;
    Agc_Create(&gain);
    auto stages = std::make_unique<Stages>();
    stages->gain.reset(gain);
    stages->enhancer.reset(SpeechEnhance_Creat(&error));
    const AgcConfig config;
    if (!gain || SpeechEnhance_Init(stages->enhancer.get(), rateHz, rateHz, rateHz) != speechEnhanceOk ||
        Agc_Init(gain, 0, maxVirtualLevel, AgcMode::adaptiveDigital, rateHz, &config) != 0) {
        CLog::RT("[ERROR] preprocess -- speech enhancement is not available: %d\n", error);
        stages.reset();
    }
    const std::lock_guard lock(mutex_);
    stages_ = std::move(stages);
}

void SpeechProcessor::BufferFarEnd(SampleView played) {
    const std::lock_guard lock(mutex_);
    // What was played while the microphone was still opening would only pile up as a false delay.
    if (stages_ && stages_->hasNearEnd) {
        SpeechEnhance_BufferFarend(stages_->enhancer.get(), played.data(), static_cast<int>(played.size()));
    }
}

void SpeechProcessor::Process(std::span<std::int16_t> block) {
    const std::lock_guard lock(mutex_);
    if (!stages_) {
        return;
    }
    stages_->hasNearEnd = true;
    int count = static_cast<int>(block.size());
    SpeechEnhance_Process(stages_->enhancer.get(), block.data(), count, block.data(), &count, true, true);
    for (; block.size() >= gainFrameSamples; block = block.subspan(gainFrameSamples)) {
        controlGain(stages_->gain.get(), block.data());
    }
}

}  // namespace AVE
