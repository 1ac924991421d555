#include <gmock/gmock.h>

#include "framework/ve/comp/jbmapa/Apa.h"
#include "tests/support/audio/Measures.h"
#include "tests/support/audio/Speech.h"

namespace AVE {
namespace {

using namespace test::audio;

class Apa : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(ae_apa_init(&state_), 0); }
    void TearDown() override { ae_apa_exit(&state_); }

    void start(int rateHz, int channels, int scale) {
        frame_ = rateHz / 50 * channels;
        ASSERT_EQ(ae_apa_set_rate(state_, rateHz, channels), 0);
        ASSERT_EQ(ae_apa_set_complexity_options(state_, 2, 1), 0);
        ASSERT_EQ(ae_apa_set_quality(state_, 1, 4, 4), 0);
        ASSERT_EQ(ae_apa_set_scale(state_, scale), 0);
    }

    Samples run(SampleView in, int maxChange = 0) {
        Samples result;
        Samples out(frame_ * 7 / 4);
        for (size_t at = 0; at + frame_ <= in.size(); at += frame_) {
            uint16_t count = 0;
            EXPECT_EQ(ae_apa_exec(state_, &in[at], frame_, maxChange, out.data(), &count), 0);
            result.insert(result.end(), out.begin(), out.begin() + count);
        }
        return result;
    }

    apa_state_t* state_ = nullptr;
    int frame_ = 0;
};

TEST_F(Apa, ScalesSpeechAndKeepsItsPitch) {
    for (const int rate : {8000, 16000, 32000}) {
        const Samples in = speech(rate, 10, -22);
        const double pitch = pitchHz(in, rate);
        ASSERT_GT(pitch, 0);
        for (const int scale : {90, 120}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, scale " << scale);
            start(rate, 1, scale);
            const Samples out = run(in, frame_);
            EXPECT_NEAR(static_cast<double>(out.size()) / in.size(), scale / 100.0, 0.02);
            EXPECT_NEAR(pitchHz(out, rate) / pitch, 1, 0.02);
        }
        start(rate, 1, 100);
        EXPECT_EQ(run(in), in);
    }
}

TEST_F(Apa, SplicesStereoWithoutClicksOrSwappedChannels) {
    Samples in;
    for (const int16_t sample : tone(44100, 6, 210, -10)) {
        in.insert(in.end(), {sample, 0});
    }
    for (const int scale : {90, 120}) {
        start(44100, 2, scale);
        ASSERT_EQ(ae_apa_set_complexity_options(state_, 2, 7), 0);
        const Samples out = run(in);
        EXPECT_NEAR(static_cast<double>(out.size()) / in.size(), scale / 100.0, 0.02);
        for (size_t i = 2; i < out.size(); i += 2) {
            ASSERT_LT(std::abs(out[i] - out[i - 2]), 480) << i;  // The tone's own steepest step is 439.
            ASSERT_EQ(out[i + 1], 0) << i;
        }
    }
}

TEST_F(Apa, TakesTheLongestJumpsInSilenceWithinTheAllowedChange) {
    const Samples frame(320);
    start(16000, 1, 90);
    EXPECT_EQ(run(frame, 320).size(), 320) << "no history yet";
    EXPECT_EQ(run(frame, 320).size(), 161);

    ASSERT_EQ(ae_apa_set_scale(state_, 120), 0);
    EXPECT_EQ(run(frame, 320).size(), 320) << "a copy is closer to the target of 384";
    EXPECT_EQ(run(frame, 100).size(), 320);
    EXPECT_EQ(run(frame, 320).size(), 559);
}

TEST_F(Apa, RefusesSplicesBelowTheQualityTarget) {
    const Samples noise = whiteNoise(16000, 1, -20);
    start(16000, 1, 90);
    EXPECT_EQ(run(noise), noise);
}

TEST_F(Apa, RefusesBadArguments) {
    const Samples in(960 * 13);
    Samples out(2 * in.size());
    uint16_t count = 1;
    const auto exec = [&](int length) {
        return ae_apa_exec(state_, in.data(), length, 0, out.data(), &count);
    };
    EXPECT_EQ(exec(320), 2);
    EXPECT_EQ(ae_apa_set_rate(state_, 16000, 0), 1);
    EXPECT_EQ(ae_apa_set_rate(state_, 48001, 1), 1);
    EXPECT_EQ(ae_apa_set_scale(state_, 49), 1);
    EXPECT_EQ(ae_apa_set_scale(state_, 151), 1);
    EXPECT_EQ(ae_apa_set_complexity_options(state_, 0, 1), 1);

    start(48000, 13, 100);
    EXPECT_EQ(exec(frame_ - 1), 3);
    EXPECT_EQ(exec(frame_), 5);
    EXPECT_EQ(count, 0);
    ae_apa_reset(state_);
    EXPECT_EQ(exec(frame_), 2);
}

}  // namespace
}  // namespace AVE
