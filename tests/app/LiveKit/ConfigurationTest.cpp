#include <gmock/gmock.h>

#include "app/LiveKit/JXLiveSession.h"
#include "app/LiveKit/Objects/JXInitError.h"
#include "platform/core/Encoding.h"
#include "tests/support/media/Pictures.h"

namespace kx {
namespace {

using platform::Size;

TEST(Configuration, AVideoPresetTurnsAndGuardsItsLimits) {
    auto video = *JXLiveVideoConfiguration::defaultConfigurationForQuality(
        4, platform::VideoOrientation::landscapeRight);
    video.setVideoMaxBitRate(video.videoBitRate);
    video.setVideoMinFrameRate(30);
    EXPECT_THAT(video.description().toStdString(),
                testing::EndsWith(" videoSize:{960, 540} videoSizeRespectingAspectRatio:0 videoFrameRate:24"
                                  " videoMaxFrameRate:0 videoMinFrameRate:12 videoMaxKeyframeInterval:48"
                                  " videoBitRate:800000 videoMaxBitRate:960000 videoMinBitRate:500000"
                                  " avSessionPreset:AVCaptureSessionPresetiFrame960x540 sessionPreset:1"
                                  " outputImageOrientation:3 autorotate:0"));
    const auto decoded = JXLiveVideoConfiguration::decode(video.encode());
    EXPECT_EQ(decoded, video);
    EXPECT_EQ(decoded.hash(), video.hash());
    EXPECT_NE(decoded, *JXLiveVideoConfiguration::defaultConfiguration());
    EXPECT_EQ(JXLiveVideoConfiguration::defaultConfigurationForQuality(9)->videoSize(), Size());
}

TEST(Configuration, TheSizeCanFollowTheCamerasShape) {
    auto video = *JXLiveVideoConfiguration::defaultConfiguration();
    video.videoSizeRespectingAspectRatio = true;
    video.setVideoSize({400, 640});
    EXPECT_EQ(video.videoSize(), (Size{360, 640}));
    video.setVideoSize({301, 900});
    EXPECT_EQ(video.videoSize(), (Size{300, 536}));
}

TEST(Configuration, TheAudioHeaderFollowsRateAndChannels) {
    for (const auto& [quality, header] : {std::pair{0, "1410"}, {2, "1210"}, {3, "1190"}, {17, "1210"}}) {
        EXPECT_EQ(platform::toHex(JXLiveAudioConfiguration::defaultConfigurationForQuality(quality)->asc()),
                  header);
    }
    auto audio = *JXLiveAudioConfiguration::defaultConfiguration();
    audio.numberOfChannels = 1;
    EXPECT_EQ(platform::toHex(audio.asc()), "1208");
    EXPECT_EQ(audio.bufferLength(), 2048);
    EXPECT_EQ(JXLiveAudioConfiguration::decode(audio.encode()), audio);
}

TEST(Configuration, ASessionNeedsOneForEachOfItsMedia) {
    const auto audio = JXLiveAudioConfiguration::defaultConfiguration();
    EXPECT_THAT([&] { JXLiveSession(audio, nullptr); },
                testing::ThrowsMessage<JXInitError>("videoConfiguration is nil "));
    EXPECT_THAT([] { JXLiveSession(nullptr, nullptr); },
                testing::ThrowsMessage<JXInitError>("audioConfiguration is nil "));
    EXPECT_FALSE(JXLiveSession(audio, nullptr, JXCaptureType::microphone).beautyFace());
}

}  // namespace
}  // namespace kx
