#include <gmock/gmock.h>

#include "platform/codec/H264Encoder.h"
#include "platform/codec/NalUnits.h"
#include "standins/base/ChildProcess.h"
#include "tests/support/Sandbox.h"
#include "tests/support/media/FlvFile.h"
#include "tests/support/media/Pictures.h"
#include "tests/support/media/Recording.h"

namespace platform {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using std::chrono::seconds;

constexpr Size size{320, 192};
constexpr int frameRate = 15;
constexpr int bitsPerSecond = 300'000;
constexpr int bitsPerByte = 8;
constexpr int pictureCount = 90;

/// What a decoder takes without complaint: a picture that refers to one that the stream left out.
bool refersToMissingPictures(const std::filesystem::path& file) {
    const auto result =
        standins::runProgram({"ffmpeg", "-nostdin", "-v", "debug", "-i", file, "-f", "null", "-"});
    return result.errors.find("Frame num gap") != std::string::npos;
}

struct Encoded {
    std::vector<H264Sample> samples;  ///< Those answered with ok.
    int dropped = 0;

    test::Recording recording(nanoseconds timeStampUnit) const {
        std::vector<test::FlvPicture> pictures;
        for (const H264Sample& sample : samples) {
            const auto time = std::chrono::duration_cast<milliseconds>(sample.timestamp * timeStampUnit);
            pictures.push_back(
                {time.count(), sample.isKeyFrame,
                 (sample.isKeyFrame ? withLength(sample.sps) + withLength(sample.pps) : "") + sample.data});
        }
        const auto file = test::scratchFolder() / "stream.flv";
        test::writeFlv(file, samples.at(0).sps, samples.at(0).pps, pictures);
        return test::Recording(file);
    }

    static std::string withLength(const std::string& unit) {
        std::string prefixed;
        appendNalUnit(prefixed, unit);
        return prefixed;
    }
};

TEST(H264DataRateLimit, HoldsInEveryWindowAndLeavesAStreamWithoutGaps) {
    const struct {
        const char* name;
        int noiseAmplitude;
        int picturesPerSecond;  ///< As they come, whatever the frame rate.
        int bitsPerSecond;
        H264DataRateLimit limit;
        int forcedKeyFrameEvery;
        double leastKeptShare;  ///< Of the pictures.
        double leastBitRateShare;
    } cases[] = {
        {"the bitrate in any second", 32, frameRate, bitsPerSecond, {bitsPerSecond / bitsPerByte}, 0, 1, 0.7},
        {"one and a half times it in any half second, in 100-ns units",
         32,
         frameRate,
         bitsPerSecond,
         {bitsPerSecond * 3 / 4 / bitsPerByte, milliseconds(500), nanoseconds(100)},
         0,
         1,
         0.9},
        {"pictures that come at twice the frame rate, with key frames asked for",
         32,
         2 * frameRate,
         bitsPerSecond,
         {bitsPerSecond / bitsPerByte},
         7,
         0.3,
         0},
        {"as before, where a flat picture comes between noisy ones",
         -32,
         2 * frameRate,
         bitsPerSecond,
         {bitsPerSecond / bitsPerByte},
         7,
         0.3,
         0},
    };
    for (const auto& [name, amplitude, picturesPerSecond, bitsPerSecond, limit, forcedEvery, keptShare,
                      bitRateShare] : cases) {
        SCOPED_TRACE(name);
        Encoded encoded;
        const auto encoder =
            H264Encoder::create(size, [&](CodecStatus status, const H264Sample& sample) {
                status == CodecStatus::ok ? encoded.samples.push_back(sample) : void(++encoded.dropped);
            }).session;
        ASSERT_EQ(encoder->setRate({bitsPerSecond, frameRate, 0, limit}), CodecStatus::ok);
        const std::int64_t unitsPerSecond = seconds(1) / limit.timeStampUnit;
        std::vector<std::int64_t> forcedTimes;
        for (int index = 0; index < pictureCount; ++index) {
            const std::int64_t time = index * unitsPerSecond / picturesPerSecond;
            const bool forced = forcedEvery > 0 && index > 0 && index % forcedEvery == 0;
            if (forced) {
                forcedTimes.push_back(time);
            }
            const int shown = amplitude > 0 ? amplitude : index % 5 == 4 ? 1 : -amplitude;
            const PixelBufferPtr picture = PixelBuffer::create(PixelFormat::i420, size);
            test::fillWithNoise(*picture, shown, index);
            ASSERT_EQ(encoder->encode(picture, time, forced), CodecStatus::ok);
        }
        encoder->completeFrames();

        const test::Recording recording = encoded.recording(limit.timeStampUnit);
        EXPECT_LE(recording.video.largestBytesWithin(std::chrono::duration<double>(limit.window).count()),
                  limit.bytes);
        EXPECT_GE(encoded.samples.size(), keptShare * pictureCount) << encoded.dropped << " left out";
        const double pictureSeconds = 1.0 / picturesPerSecond;
        EXPECT_GE(recording.video.bitsPerSecond() * pictureSeconds * frameRate, bitRateShare * bitsPerSecond);
        EXPECT_EQ(recording.decodeErrors(), "");
        EXPECT_FALSE(refersToMissingPictures(recording.file));
        for (const std::int64_t time : forcedTimes) {
            const auto next =
                std::ranges::find_if(encoded.samples, [&](const auto& s) { return s.timestamp >= time; });
            EXPECT_TRUE(next == encoded.samples.end() || next->isKeyFrame) << "asked for at " << time;
        }
    }
}

}  // namespace
}  // namespace platform
