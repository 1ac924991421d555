/*
 * Runs espeak-ng as a child process, takes the samples out of its WAV output, converts them to the
 * wanted rate with libswresample and repeats them to fill the wanted time. Each call speaks and
 * converts afresh, so calls share no samples.
 */
#include "tests/support/audio/Speech.h"

#include <cstring>
#include <stdexcept>

extern "C" {
#include <libswresample/swresample.h>
}

#include "platform/core/UniqueHandle.h"
#include "standins/base/ChildProcess.h"

namespace test::audio {
namespace {

constexpr int spokenRateHz = 22050;
constexpr size_t wavHeaderBytes = 44;

constexpr const char* manText =
    "Good evening everyone and welcome back to the show, tonight we are going to cook a simple meal with "
    "noodles and green onions while I answer all of your questions about the long journey through the "
    "mountains, so bring a chair and stay a while because the water is already boiling";
constexpr const char* womanText =
    "Thank you for having me, I have been looking forward to this all week and I brought a few songs from my "
    "new album that nobody has heard before, the first one is about a yellow boat on a quiet river early in "
    "the morning when the whole village is still asleep";

Samples speak(Speaker speaker) {
    const bool man = speaker == Speaker::man;
    const auto wav = standins::runProgram(
        {"espeak-ng", "--stdout", "-v", man ? "en" : "en+f3", man ? manText : womanText});
    // Output no longer than the header holds no samples, so it is a failure even with status 0.
    if (wav.status != 0 || wav.output.size() <= wavHeaderBytes) {
        throw std::runtime_error("espeak-ng failed: " + wav.errors);
    }
    // The division drops an odd last byte, which keeps the copy below within both buffers.
    Samples samples((wav.output.size() - wavHeaderBytes) / sizeof(int16_t));
    std::memcpy(samples.data(), wav.output.data() + wavHeaderBytes, samples.size() * sizeof(int16_t));
    return samples;
}

Samples resampled(const Samples& spoken, int rateHz) {
    AVChannelLayout mono;
    av_channel_layout_default(&mono, 1);
    SwrContext* context = nullptr;
    swr_alloc_set_opts2(&context, &mono, AV_SAMPLE_FMT_S16, rateHz, &mono, AV_SAMPLE_FMT_S16, spokenRateHz, 0,
                        nullptr);
    // Takes ownership before the checks, so that the throw below frees the context too.
    const platform::UniqueHandle<SwrContext, swr_free> owner{context};

    // Multiplies first, since rateHz / spokenRateHz would be 0 for a lower rate. 44100 spoken
    // samples become 32000 at 16000 Hz.
    Samples result(spoken.size() * rateHz / spokenRateHz);
    auto* out = reinterpret_cast<uint8_t*>(result.data());
    const auto* in = reinterpret_cast<const uint8_t*>(spoken.data());
    // The order counts: each step needs the one before it. swr_convert returns the number of
    // samples written, so 0 is a failure as well as a negative code.
    if (!context || swr_init(context) < 0 ||
        swr_convert(context, &out, static_cast<int>(result.size()), &in, static_cast<int>(spoken.size())) <=
            0) {
        throw std::runtime_error("cannot resample the speech");
    }
    return result;
}

}  // namespace

Samples speech(int rateHz, double seconds, double levelDb, Speaker speaker) {
    const Samples text = resampled(speak(speaker), rateHz);
    Samples result = silence(rateHz, seconds);
    for (size_t i = 0; i < result.size(); ++i) {
        // Starts the text again at its end: 8 seconds from a text of 3 hold it twice and then its
        // first 2 seconds.
        result[i] = text[i % text.size()];
    }
    return atLevel(result, levelDb);
}

}  // namespace test::audio
