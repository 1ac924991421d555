/*
 * Runs synthetic speech, noise and tones through the echo canceller alone, the noise suppressor
 * alone and the whole enhancer, then judges the output by its level or sample by sample. The level
 * tests look at the end of the sound, so that the adaptive parts have the time before it to
 * settle. The handles of the canceller and the suppressor pass to an owner that frees them, and
 * calls that have to succeed go through `require`. Other tests hold the interface to its error
 * codes, its fixed delay and its reset.
 */
#include <cfenv>

#include <gmock/gmock.h>

#include "framework/ve/comp/libAEC/Aec.h"
#include "framework/ve/comp/libNS/Ns.h"
#include "tests/framework/ve/comp/Drivers.h"
#include "tests/support/audio/Measures.h"
#include "tests/support/audio/Speech.h"

namespace AVE {
namespace {

using namespace test::audio;

constexpr int wideband = 16000;

/// By how much `after` is quieter than `before`, over their last four seconds.
double dropDb(SampleView before, SampleView after, int rateHz = wideband) {
    // Positive when sound was removed: -30 dB before and -55 dB after give 25.
    return levelDb(lastSeconds(before, rateHz, 4)) - levelDb(lastSeconds(after, rateHz, 4));
}

Samples cancelAlone(Samples near, SampleView far, int rateHz) {
    // Above 16 kHz the block doubles, so 128 samples at 32 kHz last 4 ms, as 64 do at 16 kHz.
    const int block = rateHz > wideband ? 128 : 64;
    AecState* state = nullptr;
    require(Aec_Creat(&state));
    const platform::UniqueHandle<AecState, Aec_Free> owner{state};
    require(Aec_Init(state, block, 6, rateHz));
    Samples echo(block);
    // `near` is a copy, cancelled in place and returned. `far` is read at the same offsets, so it
    // must be at least as long. A tail shorter than a block stays as it came.
    for (size_t at = 0; at + block <= near.size(); at += block) {
        require(Aec_ProcessBlock(state, &near[at], &far[at], &near[at], echo.data()));
    }
    return near;
}

class SpeechEnhanceAtRate : public testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Hz, SpeechEnhanceAtRate, testing::Values(8000, 16000, 32000),
                         testing::PrintToStringParamName());

TEST_P(SpeechEnhanceAtRate, RemovesTheEchoOfAShortPath) {
    const int rate = GetParam();
    const Samples far = speech(rate, 14, -22);
    const Samples echo = echoOf(far, rate);
    EXPECT_GE(dropDb(echo, cancelAlone(echo, far, rate), rate), 25);
    EXPECT_GE(dropDb(echo, Enhancer(rate).run(echo, far), rate), 45);
}

TEST_P(SpeechEnhanceAtRate, LowersNoiseAndKeepsSpeech) {
    const int rate = GetParam();
    const Samples noise = whiteNoise(rate, 10, -45);
    // Bounded on both sides: 12 to 17 dB pass, so too much suppression fails as well as too
    // little.
    EXPECT_NEAR(dropDb(noise, Enhancer(rate).run(noise, {}, false), rate), 14.5, 2.5);

    const Samples talk = speech(rate, 10, -22);
    // The noise lies 23 dB under the talk and hardly adds to its level, so the mix can be measured
    // against the clean talk.
    EXPECT_NEAR(dropDb(talk, Enhancer(rate).run(mixed(talk, noise), {}, false), rate), 0, 1.5);
}

TEST(SpeechEnhance, RemovesALateReverberantEcho) {
    const Samples far = speech(wideband, 14, -22);
    const Samples echo = echoOf(far, wideband, {.delayMs = 100, .reverberationMs = 100});
    EXPECT_GE(dropDb(echo, Enhancer(wideband).run(echo, far)), 35);
}

TEST(SpeechEnhance, KeepsTheNearSpeakerInDoubleTalk) {
    const Samples far = speech(wideband, 14, -22);
    // Ten seconds of echo alone let the canceller learn the path. The near speaker then fills just
    // the last four seconds, which are the ones that `dropDb` measures.
    const Samples talk = joined(silence(wideband, 10), speech(wideband, 4, -22, Speaker::woman));
    const Samples near = mixed(echoOf(far, wideband), talk);
    EXPECT_NEAR(dropDb(talk, Enhancer(wideband).run(near, far)), 0, 3);
}

TEST(SpeechEnhance, CancellerStartsOverWhenItsFilterOnlyAddsEcho) {
    // The learned path vanishes, so the output is the filter's own estimate until the reset, 50 blocks later.
    const Samples far = whiteNoise(wideband, 4.3, -13);
    const Samples near =
        joined(echoOf(SampleView{far}.first(4 * wideband), wideband, {.lossDb = 0}), silence(wideband, 0.3));
    const Samples out = cancelAlone(near, far, wideband);
    // The first 0.1 s of the silence is 25 blocks of 64 samples, well before the reset at 50
    // blocks, or 0.2 s. The last 0.05 s, checked next, starts 0.25 s in, after the reset.
    EXPECT_GT(levelDb(lastSeconds(out, wideband, 0.3).first(wideband / 10)), -40);
    EXPECT_THAT(lastSeconds(out, wideband, 0.05), testing::Each(0));
}

TEST(SpeechEnhance, WorksAfterLongDigitalSilence) {
    const Samples talk = speech(wideband, 4, -22);
    for (const bool suppressNoise : {true, false}) {
        Enhancer enhancer(wideband);
        enhancer.run(echoOf(talk, wideband), talk, true, suppressNoise);

        // Floating-point exception flags stay set until cleared, so whatever the first run raised
        // must go before the silence is judged.
        std::feclearexcept(FE_ALL_EXCEPT);
        const Samples quiet = silence(wideband, 20);
        const Samples out = enhancer.run(quiet, quiet, true, suppressNoise);
        EXPECT_THAT(lastSeconds(out, wideband, 1), testing::Each(0));
        EXPECT_FALSE(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW));
        EXPECT_NEAR(dropDb(talk, enhancer.run(talk, quiet, true, suppressNoise)), 0, 1.5);
    }
}

TEST(SpeechEnhance, WithoutAFarEndOnlyDelaysTheSignal) {
    constexpr size_t framingLag = 48;
    constexpr size_t overlapLag = 96;
    const Samples in = mixed(tone(wideband, 1, 1010, -20), tone(wideband, 1, 2330, -20));
    const Samples out = Enhancer(wideband).run(in, {}, true, false);
    const Samples expected = delayed(in, framingLag + overlapLag);
    // The first half second is left out. ASSERT stops at the first sample that is off, rather than
    // reporting thousands.
    for (size_t i = wideband / 2; i < out.size(); ++i) {
        ASSERT_NEAR(out[i], expected[i], 30) << i;
    }
}

TEST(SpeechEnhance, ResetForgetsEverything) {
    const Samples far = speech(wideband, 2, -22);
    const Samples echo = echoOf(far, wideband);
    Enhancer enhancer(wideband);
    const Samples first = enhancer.run(echo, far);
    EXPECT_EQ(SpeechEnhance_Reset(enhancer.get(), 1), 0);
    EXPECT_EQ(enhancer.run(echo, far), first);
    EXPECT_EQ(SpeechEnhance_Reset(enhancer.get(), 0), 0);
    // Shows that history does change the output, without which the equality above would prove
    // nothing.
    EXPECT_NE(enhancer.run(echo, far), first);
}

TEST(SpeechEnhance, RefusesBadArgumentsAndCopiesWhenIdle) {
    const Samples in = whiteNoise(wideband, 0.02, -20);
    Samples out(in.size());
    int count = 0;
    Enhancer enhancer(wideband);
    SpeechEnhance* handle = enhancer.get();

    EXPECT_EQ(SpeechEnhance_Creat(nullptr), nullptr);
    EXPECT_EQ(SpeechEnhance_Process(handle, in.data(), 300, out.data(), &count, true, true), 4);
    EXPECT_EQ(SpeechEnhance_Process(handle, nullptr, 320, out.data(), &count, true, true), 2);
    // `out` began as zeros, so this shows that the refused calls wrote nothing.
    EXPECT_THAT(out, testing::Each(0));
    EXPECT_EQ(SpeechEnhance_BufferFarend(handle, in.data(), 0), 4);
    EXPECT_EQ(SpeechEnhance_BufferFarend(handle, nullptr, 1), -1);
    EXPECT_EQ(enhancer.run(in, in, false, false), in);

    // After a failed Init the far end is refused with 5, while Process still succeeds and copies
    // its input.
    EXPECT_EQ(SpeechEnhance_Init(handle, 16000, 16000, 8000), 1);
    EXPECT_EQ(SpeechEnhance_BufferFarend(handle, in.data(), 320), 5);
    EXPECT_EQ(SpeechEnhance_Process(handle, in.data(), 320, out.data(), &count, true, true), 0);
    EXPECT_EQ(count, 320);
    EXPECT_EQ(out, in);
}

TEST(Ns, ADelayChangeSuppressesHarderForHalfASecond) {
    NsState* state = nullptr;
    require(Ns_Create(&state));
    const platform::UniqueHandle<NsState, Ns_Free> owner{state};
    Samples clean = whiteNoise(wideband, 3, -25);
    const Samples echo = amplified(clean, -17);
    EXPECT_EQ(Ns_Init(state, 44100), -1);
    EXPECT_EQ(Ns_Process(state, clean.data(), echo.data(), clean.data(), 160, false, true), -1);

    // Near sound in the low bins, which no echo explains, keeps the suppression mild.
    clean = mixed(clean, tone(wideband, 3, 500, -10));
    require(Ns_Init(state, wideband));
    Samples out(clean.size());
    for (size_t at = 0; at < clean.size(); at += 160) {
        // Met exactly once, since 16000 is a multiple of the 160 samples of a step.
        if (at == wideband) {
            Ns_Set_DelayDrifting();
        }
        require(Ns_Process(state, &clean[at], &echo[at], &out[at], 160, false, true));
    }
    const auto hissDb = [&](double fromSeconds) {
        // Half a period of the tone apart, it cancels itself.
        const SampleView part = SampleView{out}.subspan(sampleCount(wideband, fromSeconds), wideband / 4);
        // At 16 kHz a 500 Hz period is 32 samples, so a shift by 16 turns the tone against itself
        // and leaves the hiss.
        return levelDb(mixed(part.subspan(16), part));
    };
    // The windows last 0.25 s and the change comes at 1 s: 0.7 lies before it, 1.2 within the
    // harder half second, and 1.6 after its end at 1.5.
    EXPECT_LT(hissDb(1.2), hissDb(0.7) - 6);
    EXPECT_NEAR(hissDb(1.6), hissDb(0.7), 1);
}

}  // namespace
}  // namespace AVE
