#include <gmock/gmock.h>

#include "framework/ve/comp/libAGC/GainTable.h"
#include "tests/framework/ve/comp/Drivers.h"
#include "tests/support/audio/Measures.h"
#include "tests/support/audio/Speech.h"

namespace AVE {
namespace {

using namespace test::audio;

constexpr int wideband = 16000;
constexpr int unityLevel = 127;

TEST(Agc, BringsSpeechToItsTarget) {
    const std::pair<int, double> cases[] = {{16000, -45}, {16000, -35}, {16000, -25},
                                            {16000, -16}, {8000, -38},  {32000, -38}};
    for (const auto& [rate, inputDb] : cases) {
        const Samples out = Leveller(rate).run(speech(rate, 30, inputDb));
        EXPECT_NEAR(levelDb(lastSeconds(out, rate, 5)), -25, 3) << rate << " Hz, " << inputDb << " dBFS";
    }
}

TEST(Agc, DoesNotRaiseNoiseOrEcho) {
    Leveller noise(wideband);
    EXPECT_NEAR(levelDb(lastSeconds(noise.run(whiteNoise(wideband, 30, -50)), wideband, 5)), -50, 1);
    EXPECT_EQ(noise.level(), unityLevel);

    Leveller echo(wideband);
    echo.run(speech(wideband, 10, -40), true);
    EXPECT_EQ(echo.level(), unityLevel);
}

TEST(Agc, BacksOffFromSaturationUnlessAttenuationIsForbidden) {
    const Samples clipped = tone(wideband, 0.03, 1000, 0);
    Leveller allowed(wideband);
    allowed.run(clipped);
    EXPECT_EQ(allowed.level(), 114);

    Leveller forbidden(wideband, {.attenuationAllowed = 0});
    forbidden.run(clipped);
    EXPECT_EQ(forbidden.level(), unityLevel);
}

TEST(Agc, FixedModeAmplifiesQuietSoundAndLimitsLoudSound) {
    const auto outputDb = [](double inputDb) {
        Leveller leveller(wideband, {.compressionGainDb = 15}, AgcMode::fixedDigital);
        return levelDb(lastSeconds(leveller.run(tone(wideband, 2, 1000, inputDb)), wideband, 0.5));
    };
    EXPECT_NEAR(outputDb(-50), -50 + 14, 0.5);  // A steady tone half closes the gate, which takes 1 dB.
    EXPECT_NEAR(outputDb(-4), -6, 1.5);         // Peaks at the target level.
}

TEST(Agc, GainTableFollowsTheCompressorCurve) {
    const auto table = agc::Agc_CalculateGainTable(30, 3, false, 8);
    ASSERT_TRUE(table);
    for (int i = 0; i < 32; ++i) {
        const double knee = std::log1p(std::exp(20 - 2.0 / 3 * 3.0103 * (i - 1))) / std::log1p(std::exp(20));
        EXPECT_NEAR(20 * std::log10((*table)[i] / 65536.0), 20 - 20 * knee, 0.3) << i;
    }
    EXPECT_TRUE(agc::Agc_CalculateGainTable(190, 0, true, 954));
    EXPECT_FALSE(agc::Agc_CalculateGainTable(192, 3, true, 4));
}

TEST(Agc, AnalogModeSteersARealMicrophoneAndLeavesTheSignal) {
    Leveller leveller(wideband, {}, AgcMode::adaptiveAnalog);
    const Samples talk = speech(wideband, 10, -45);
    Samples out(talk.size());
    int level = 0;
    for (size_t at = 0; at < talk.size(); at += 160) {
        const int16_t* const inBand = &talk[at];
        int16_t* const outBand = &out[at];
        uint8_t warning = 0;
        require(Agc_AddMic(leveller.get(), &inBand, 1, 160));
        require(Agc_Process(leveller.get(), &inBand, 1, 160, &outBand, level, &level, false, &warning));
        if (at == 0) {
            EXPECT_EQ(level, 159) << "starts in the middle of its range";
        }
    }
    EXPECT_GT(level, 200);
    EXPECT_EQ(out, talk);
}

TEST(Agc, RefusesBadArguments) {
    Leveller leveller(32000);
    AgcState* state = leveller.get();
    for (const AgcConfig config :
         {AgcConfig{.targetLevelDb = 32}, {.analogTargetLevelDb = 50}, {.limiterEnable = 2}}) {
        EXPECT_EQ(Agc_set_config(state, config), -1);
        EXPECT_EQ(Agc_LastError(state), AgcError::badParameter);
    }
    Samples frame(320);
    int16_t* const band = frame.data();
    int level = 0;
    uint8_t warning = 0;
    EXPECT_EQ(Agc_Process(state, &band, 1, 300, &band, 127, &level, false, &warning), -1);
    EXPECT_EQ(Agc_Process(state, &band, 1, 320, &band, 256, &level, false, &warning), -1);

    EXPECT_EQ(Agc_Init(state, 0, 255, AgcMode{4}, 32000, nullptr), -1);
    EXPECT_EQ(Agc_Init(state, 9, 9, AgcMode::adaptiveAnalog, 32000, nullptr), -1);
    EXPECT_EQ(Agc_Init(state, 0, 255, AgcMode::adaptiveDigital, 44100, nullptr), -1);
    EXPECT_EQ(Agc_LastError(state), AgcError::unspecified);
    EXPECT_EQ(Agc_set_config(state, {}), -1);
    EXPECT_EQ(Agc_LastError(state), AgcError::uninitialised);
}

}  // namespace
}  // namespace AVE
