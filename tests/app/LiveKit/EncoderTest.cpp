#include <cmath>
#include <fstream>
#include <numeric>
#include <random>
#include <sstream>

#include <gmock/gmock.h>

#include "app/LiveKit/Coder/JXHardwareAudioEncoder.h"
#include "app/LiveKit/Coder/JXHardwareVideoEncoder.h"
#include "app/LiveKit/Coder/Legacy/JXH264VideoEncoder.h"
#include "app/LiveKit/Coder/Legacy/JXMP4Atom.h"
#include "app/LiveKit/Coder/Legacy/ParameterSets.h"
#include "platform/codec/AudioDecoder.h"
#include "platform/codec/NalUnits.h"
#include "platform/core/Encoding.h"
#include "platform/device/Machine.h"
#include "platform/storage/Folders.h"
#include "tests/support/Sandbox.h"
#include "tests/support/media/Clips.h"
#include "tests/support/media/Collected.h"
#include "tests/support/media/FlvFile.h"
#include "tests/support/media/Pictures.h"
#include "tests/support/media/Recording.h"
#include "tests/support/media/Sounds.h"

namespace kx {
namespace {

using testing::ElementsAre;

std::string bytes(std::string hex) {
    std::erase(hex, ' ');
    return platform::fromHex(hex).value();
}

class Encoders : public testing::Test, public JXVideoEncodingDelegate, public JXAudioEncodingDelegate {
protected:
    void videoEncoderVideoFrame(JXVideoEncoding&, std::unique_ptr<JXVideoFrame> frame) override {
        video.add(*frame);
    }
    void audioEncoderAudioFrame(JXAudioEncoding&, std::unique_ptr<JXAudioFrame> frame) override {
        audio.push_back(*frame);
    }

    /// Each picture's time stamp is its number, from 1.
    void feed(JXVideoEncoding& encoder, int count) {
        for (; count > 0; --count) {
            encoder.encodeVideoData(test::makeQuadrants({90, 160}), ++pictureCount);
        }
    }

    std::vector<std::uint64_t> keyFrameTimes() const {
        std::vector<std::uint64_t> times;
        for (const JXVideoFrame& frame : video.all()) {
            if (frame.isKeyFrame) {
                times.push_back(frame.timestamp);
            }
        }
        return times;
    }

    /// The frames hold bare units, so start codes in front of them make a stream that decodes.
    void expectDecodes() const {
        const auto file = test::scratchFolder() / "stream.h264";
        const std::string start = bytes("00000001");
        const std::vector<JXVideoFrame> frames = video.all();
        std::string stream = start + frames.at(0).sps + start + frames.at(0).pps;
        for (const JXVideoFrame& frame : frames) {
            EXPECT_THAT(frame.data + frame.sps + frame.pps, testing::Not(testing::HasSubstr(start)));
            stream += start + frame.data;
        }
        std::ofstream(file) << stream;
        const auto movie = test::scratchFolder() / "stream.mp4";
        test::runFfmpeg({"-i", file, "-c", "copy", movie});
        const test::Recording recording(movie);
        EXPECT_EQ(recording.decodeErrors(), "");
        EXPECT_EQ(test::quadrantsOf(*recording.picture(static_cast<int>(frames.size()) - 1)), "RGBW");
    }

    const JXLiveVideoConfiguration::Ptr configuration = JXLiveVideoConfiguration::defaultConfiguration();
    std::uint64_t pictureCount = 0;
    test::Collected<JXVideoFrame> video;
    std::vector<JXAudioFrame> audio;
};

TEST_F(Encoders, VideoStartsAfreshAfterTheBackgroundAndAfterAFailure) {
    configuration->videoMaxKeyframeInterval = 6;
    JXHardwareVideoEncoder encoder(configuration);
    encoder.setDelegate(this);
    encoder.setVideoBitRate(300'000);
    feed(encoder, 7);

    platform::machine().applicationState.set(platform::ApplicationState::background);
    feed(encoder, 2);
    encoder.setVideoBitRate(100'000);
    EXPECT_EQ(encoder.videoBitRate(), 300'000);
    platform::machine().applicationState.set(platform::ApplicationState::foreground);
    EXPECT_EQ(encoder.videoBitRate(), 600'000);
    feed(encoder, 1);

    platform::injectCodecStatus(platform::CodecStep::encoderSubmit, platform::CodecStatus::invalidSession);
    feed(encoder, 2);
    encoder.stopEncoder();
    EXPECT_THAT(keyFrameTimes(), ElementsAre(1, 6, 10, 12));
    EXPECT_EQ(video.size(), 9U);
    expectDecodes();
}

TEST_F(Encoders, VideoSendsAtMostOneAndAHalfTimesTheBitRateInAnySecond) {
    constexpr int seconds = 7;
    constexpr int keyFrameIntervalSeconds = 3;  // as the camera room asks for
    for (const int quality : {1, 4, 7}) {
        const auto preset = JXLiveVideoConfiguration::defaultConfigurationForQuality(quality);
        preset->videoMaxKeyframeInterval = keyFrameIntervalSeconds * preset->videoFrameRate;
        const int pictureCount = seconds * preset->videoFrameRate;
        video.take();
        {
            JXHardwareVideoEncoder encoder(preset);
            encoder.setDelegate(this);
            for (int index = 0; index < pictureCount; ++index) {
                auto picture =
                    platform::PixelBuffer::create(platform::PixelFormat::i420, preset->videoSize());
                test::fillWithNoise(*picture, test::faintNoiseAmplitude, index);
                encoder.encodeVideoData(std::move(picture), index * 1000 / preset->videoFrameRate);
            }
            encoder.stopEncoder();
        }
        // One tag for each picture, whose units the encoder hands over one by one.
        const std::vector<JXVideoFrame> frames = video.all();
        std::vector<test::FlvPicture> pictures;
        for (const JXVideoFrame& frame : frames) {
            if (pictures.empty() || pictures.back().timeMs != static_cast<std::int64_t>(frame.timestamp)) {
                pictures.push_back({static_cast<std::int64_t>(frame.timestamp), frame.isKeyFrame});
            }
            platform::appendNalUnit(pictures.back().units, frame.data);
        }
        const auto file = test::scratchFolder() / ("quality" + std::to_string(quality) + ".flv");
        test::writeFlv(file, frames.at(0).sps, frames.at(0).pps, pictures);
        const test::Recording recording(file);

        const double limitBytes = preset->videoBitRate * 1.5 / 8;
        EXPECT_LE(recording.video.largestBytesWithin(1), limitBytes) << quality;
        EXPECT_EQ(std::ssize(recording.video.packets), pictureCount) << quality;
        EXPECT_GT(recording.video.bitsPerSecond(), 0.9 * preset->videoBitRate) << quality;
    }
}

TEST_F(Encoders, TheLegacyEncoderLosesNothingWhenItChangesFiles) {
    {
        JXH264VideoEncoder encoder(*configuration);
        encoder.setDelegate(this);
        feed(encoder, 5);
        ASSERT_TRUE(video.waitFor(4));  // A picture ends when the next begins.
        encoder.setVideoBitRate(500'000);
        feed(encoder, 5);
        ASSERT_TRUE(video.waitFor(9));
    }
    EXPECT_THAT(keyFrameTimes(), ElementsAre(1, 6));
    EXPECT_EQ(video.all().back().timestamp, 9U);
    EXPECT_EQ(JXSeqParamSet::parse(JXNALUnit(video.all().back().sps)).value().level, 41);
    EXPECT_TRUE(std::filesystem::is_empty(platform::folders::temporary()));
    expectDecodes();
}

TEST_F(Encoders, TheLegacyEncoderSharesTheTimeBetweenPicturesThatCameWithout) {
    JXH264VideoEncoder encoder(*configuration);
    encoder.setDelegate(this);
    // A picture whose time is 0 has none; those that follow get times between their neighbours'.
    for (const std::uint64_t timeMs : {10, 0, 0, 40, 50, 60}) {
        encoder.encodeVideoData(test::makeQuadrants({90, 160}), timeMs);
    }
    ASSERT_TRUE(video.waitFor(5));
    std::vector<std::uint64_t> times;
    for (const JXVideoFrame& frame : video.all()) {
        times.push_back(frame.timestamp);
    }
    EXPECT_THAT(times, ElementsAre(10, 20, 20, 40, 50));
    EXPECT_THAT(keyFrameTimes(), ElementsAre(10));
}

TEST_F(Encoders, TheLegacyEncoderMovesToTheNextFileAfterFiftyMegabytes) {
    // Noise does not compress, so at this rate each picture takes about a megabyte of the file.
    configuration->videoBitRate = 400'000'000;
    configuration->setVideoSize({720, 1280});
    std::mt19937 random(7);
    const auto noise = [&] {
        auto picture = platform::PixelBuffer::create(platform::PixelFormat::i420, {720, 1280});
        for (int plane = 0; plane < picture->planeCount(); ++plane) {
            std::uint8_t* bytes = picture->data(plane);
            for (int i = 0; i < picture->stride(plane) * picture->rowCount(plane); ++i) {
                bytes[i] = static_cast<std::uint8_t>(random());
            }
        }
        return picture;
    };
    const std::filesystem::path first = platform::folders::temporary() / "capture1.mp4";
    const std::filesystem::path second = platform::folders::temporary() / "capture2.mp4";
    std::uint64_t crossedAt = 0;
    {
        JXH264VideoEncoder encoder(*configuration);
        encoder.setDelegate(this);
        constexpr std::uintmax_t fiftyMegabytes = 52'428'800;
        std::error_code missing;
        while (std::filesystem::file_size(first, missing) <= fiftyMegabytes || missing) {
            encoder.encodeVideoData(noise(), ++pictureCount);
            ASSERT_LT(pictureCount, 400U) << "the first file does not grow";
            ASSERT_TRUE(video.waitFor(pictureCount - 1));
        }
        crossedAt = pictureCount + 1;
        EXPECT_FALSE(std::filesystem::exists(second));
        feed(encoder, 3);
        ASSERT_TRUE(video.waitFor(pictureCount - 1));
        EXPECT_FALSE(std::filesystem::exists(first));
        EXPECT_TRUE(std::filesystem::exists(second));
    }
    EXPECT_THAT(keyFrameTimes(), ElementsAre(1, crossedAt));
    std::vector<std::uint64_t> times;
    for (const JXVideoFrame& frame : video.all()) {
        times.push_back(frame.timestamp);
    }
    std::vector<std::uint64_t> expected(pictureCount - 1);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(times, expected) << "each picture once, in order, across the change of file";
    EXPECT_TRUE(std::filesystem::is_empty(platform::folders::temporary()));
}

TEST(LegacyPictures, EndWhereTheNextAccessUnitBegins) {
    const struct {
        const char* previous;
        const char* unit;
        bool begins;
    } cases[] = {
        {"41 9A", "41 9A", true},      // a predicted picture after another, both from macroblock 0
        {"41 9A", "41 40 12", false},  // a second slice of the same picture
        {"41 9A", "65 88", true},      // a key picture after a predicted one
        {"65 88", "65 40 12", false},  // a second slice of a key picture
        {"41 9A", "01 9A", true},      // the reference flag changes to 0
        {"41 9A", "06 05 10", true},   // an SEI opens the next access unit
        {"01 9A", "06 05 10", true},
        {"06 05 10", "65 88", false},  // and the key slice after it belongs to it
        {"06 05 10", "41 9A", false},
        {"06 05 10", "06 01 10", false},
        {"41 9A", "67 42 C0 29", true},  // so do parameter sets
        {"67 42 C0 29", "68 CE 3C 80", false},
        {"68 CE 3C 80", "65 88", false},
    };
    for (const auto& [previous, unit, begins] : cases) {
        EXPECT_EQ(beginsNewPicture(bytes(previous), bytes(unit)), begins) << previous << " | " << unit;
    }
}

TEST_F(Encoders, EachAudioFrameCarriesTheTimeOfTheBlockThatItDecodesTo) {
    const auto configuration = JXLiveAudioConfiguration::defaultConfiguration();
    const platform::AudioFormat format = configuration->format();
    constexpr int blockCount = 8;
    constexpr int framesPerCall = 1000;
    constexpr double levelStep = 1200;
    constexpr std::uint64_t startMs = 5000;
    JXHardwareAudioEncoder encoder(configuration);
    encoder.setDelegate(this);
    platform::injectCodecStatus(platform::CodecStep::aacCreate, platform::CodecStatus::badParameter);
    encoder.encodeAudioData(std::vector<std::int16_t>(4096, 100), 1);  // Lost with the converter.

    // Block k is a tone at k + 1 steps of loudness. It reaches the encoder in pieces that do not fit the
    // blocks, each stamped with the time of its first sample.
    std::vector<std::int16_t> sound;
    for (int block = 0; block < blockCount; ++block) {
        const auto tone = test::makeTone(format, 1000, 1024.0 / format.sampleRate, levelStep * (block + 1));
        sound.insert(sound.end(), tone.begin(), tone.end());
    }
    const std::span<const std::int16_t> all = sound;
    for (std::size_t frame = 0; frame * format.channels < sound.size(); frame += framesPerCall) {
        const std::size_t first = frame * format.channels;
        encoder.encodeAudioData(
            all.subspan(first, std::min<std::size_t>(framesPerCall * format.channels, sound.size() - first)),
            startMs + frame * 1000 / format.sampleRate);
    }
    encoder.stopEncoder();

    // The lead-in comes first, silent and a block early; then every block, the last one too.
    ASSERT_EQ(audio.size(), blockCount + 1U);
    const auto decoder = platform::AudioDecoder::forAac(audio[0].audioInfo);
    for (int index = 0; index <= blockCount; ++index) {
        const platform::AudioBlock decoded = decoder->decode(audio[index].data).value();
        const int block =
            static_cast<int>(std::lround(test::loudness(decoded.samples) * std::sqrt(2) / levelStep)) - 1;
        EXPECT_EQ(block, index - 1);
        EXPECT_NEAR(static_cast<double>(audio[index].timestamp),
                    static_cast<double>(startMs) + block * 1024 * 1000.0 / format.sampleRate, 1)
            << index;
    }
    EXPECT_EQ(audio[0].audioInfo, bytes("12 10"));
    EXPECT_EQ(encoder.adtsData(2, 300), bytes("FF F9 50 80 26 7F FC"));
}

TEST(Mp4Reader, FindsBoxesOnlyWhereTheyFit) {
    const std::string uuid(32, 'a');
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"0000000A 66726565 BEEF 00", "beef"},
        {"00000000 6D646174 BEEF00", "beef00"},
        {"00000001 75756964 0000000000000021" + uuid + "EF", "ef"},
        {"0000000B 66726565 BEEF", std::nullopt},
        {"00000004 66726565 BEEF", std::nullopt},
        {"00000010 75756964" + uuid, std::nullopt},
        {"00000001 66726565 FFFFFFFFFFFFFFF0", std::nullopt},
    };
    for (const auto& [file, payload] : cases) {
        const auto box = JXMP4Atom::ofFile(std::make_shared<std::istringstream>(bytes(file))).nextChild();
        EXPECT_EQ(box ? std::optional(platform::toHex(box->readAt(0, 99))) : std::nullopt, payload) << file;
    }
}

TEST(NalParser, ReadsTheParameterSetsOfRealMoviesAndRefusesCutOnes) {
    const auto recordOf = [](platform::Size size) {
        const auto clip = test::makeClip(
            {.size = size, .sound = test::Clip::Sound::none, .audioFormat = {}, .seconds = 0.1});
        return readAvcRecord(JXMP4Atom::ofFile(std::make_shared<std::ifstream>(clip)));
    };
    const std::string record = recordOf({1920, 1080});
    const JXAvcCHeader header(record);
    const auto set = JXSeqParamSet::parse(header.sps);
    ASSERT_TRUE(set);
    EXPECT_EQ((platform::Size{set->width, set->height}), (platform::Size{1920, 1088}));
    EXPECT_FALSE(JXSeqParamSet::parse(header.pps));
    EXPECT_FALSE(JXSeqParamSet::parse(JXNALUnit(header.sps.bytes().substr(0, 5))));
    EXPECT_FALSE(JXSeqParamSet::parse(JXAvcCHeader(recordOf({2016, 64})).sps));

    const auto ppsEnd = static_cast<std::size_t>(header.pps.bytes().end() - record.data());
    EXPECT_TRUE(JXAvcCHeader(std::string_view(record).substr(0, ppsEnd - 1)).pps.bytes().empty());
    EXPECT_EQ(JXNALUnit(bytes("00 00 03 01")).readBits(24), 1U);
}

}  // namespace
}  // namespace kx
