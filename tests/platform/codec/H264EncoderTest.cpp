/*
 * Encodes noisy pictures under a limit on the bytes in a window of time, and measures what comes
 * out. The encoder's callback sorts its answers into kept samples and a count of dropped ones; the
 * kept ones are then written as an FLV stream with their own time stamps and read back as a
 * recording. The rate and its limit are set before the first picture, and completeFrames() comes
 * before the samples are read.
 */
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
    // ffmpeg decodes to nowhere and logs to its error stream; -nostdin keeps it from reading the
    // terminal.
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
            // FLV counts in milliseconds, so the time is cut down to them: stamp 666,666 in 100-ns
            // units becomes 66 ms.
            const auto time = std::chrono::duration_cast<milliseconds>(sample.timestamp * timeStampUnit);
            pictures.push_back(
                {time.count(), sample.isKeyFrame,
                 (sample.isKeyFrame ? withLength(sample.sps) + withLength(sample.pps) : "") + sample.data});
        }
        const auto file = test::scratchFolder() / "stream.flv";
        // at(0) throws if nothing was kept, so at least one sample is needed.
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
    // 300,000 / 8 = 37,500 bytes. The half-second case below allows 300,000 * 3 / 4 / 8 = 28,125
    // bytes in 500 ms, which is 450,000 bits per second.
    constexpr H264DataRateLimit bitRateInASecond{bitsPerSecond / bitsPerByte};
    const struct {
        const char* name;
        H264DataRateLimit limit = bitRateInASecond;
        int picturesPerSecond = frameRate;  ///< As they come, whatever the frame rate.
        int flatEvery = 0;                  ///< Pictures; x264 makes the one after a flat picture large.
        int forcedKeyFrameEvery = 0;
        double leastKeptShare = 1;  ///< Of the pictures.
        double leastBitRateShare = 0;
    } cases[] = {
        {.name = "the bitrate in any second", .leastBitRateShare = 0.7},
        {.name = "one and a half times it in any half second, in 100-ns units",
         .limit = {bitsPerSecond * 3 / 4 / bitsPerByte, milliseconds(500), nanoseconds(100)},
         .leastBitRateShare = 0.9},
        {.name = "pictures that come at twice the frame rate, with key frames asked for",
         .picturesPerSecond = 2 * frameRate,
         .forcedKeyFrameEvery = 7,
         .leastKeptShare = 0.3},
        {.name = "as before, where a flat picture comes between noisy ones",
         .picturesPerSecond = 2 * frameRate,
         .flatEvery = 5,
         .forcedKeyFrameEvery = 7,
         .leastKeptShare = 0.3},
    };
    for (const auto& [name, limit, picturesPerSecond, flatEvery, forcedEvery, keptShare, bitRateShare] :
         cases) {
        SCOPED_TRACE(name);
        Encoded encoded;
        const auto encoder =
            H264Encoder::create(size, [&](CodecStatus status, const H264Sample& sample) {
                // Both arms must be of type void, as push_back() is, hence the cast.
                status == CodecStatus::ok ? encoded.samples.push_back(sample) : void(++encoded.dropped);
            }).session;
        ASSERT_EQ(encoder->setRate({bitsPerSecond, frameRate, 0, limit}), CodecStatus::ok);
        const std::int64_t unitsPerSecond = seconds(1) / limit.timeStampUnit;
        std::vector<std::int64_t> forcedTimes;
        for (int index = 0; index < pictureCount; ++index) {
            // Multiplied before it is divided, so that rounding does not add up from picture to
            // picture.
            const std::int64_t time = index * unitsPerSecond / picturesPerSecond;
            // The test for zero comes first, since index % 0 is undefined.
            const bool forced = forcedEvery > 0 && index > 0 && index % forcedEvery == 0;
            if (forced) {
                forcedTimes.push_back(time);
            }
            // With 5 and 7, picture 34 is flat, and 35 is both the one after it and a forced key
            // frame, so two causes of a large picture meet.
            const bool isFlat = flatEvery > 0 && index % flatEvery == flatEvery - 1;
            const PixelBufferPtr picture = PixelBuffer::create(PixelFormat::i420, size);
            test::fillWithNoise(*picture, isFlat ? 1 : test::faintNoiseAmplitude, index);
            // A picture that is dropped must still be answered with ok here; the callback tells of
            // the drop.
            ASSERT_EQ(encoder->encode(picture, time, forced), CodecStatus::ok);
        }
        encoder->completeFrames();

        const test::Recording recording = encoded.recording(limit.timeStampUnit);
        EXPECT_LE(recording.video.largestBytesWithin(std::chrono::duration<double>(limit.window).count()),
                  limit.bytes);
        EXPECT_GE(encoded.samples.size(), keptShare * pictureCount) << encoded.dropped << " left out";
        // Keeps an encoder from passing by spending far too little: 0.7 asks for 210,000 bits per
        // second.
        EXPECT_GE(recording.video.bitsPerSecond(), bitRateShare * bitsPerSecond);
        EXPECT_EQ(recording.decodeErrors(), "");
        EXPECT_FALSE(refersToMissingPictures(recording.file));
        for (const std::int64_t time : forcedTimes) {
            // The picture asked for may itself be dropped; the wish must then pass to the next one
            // kept, unless none follows.
            const auto next =
                std::ranges::find_if(encoded.samples, [&](const auto& s) { return s.timestamp >= time; });
            EXPECT_TRUE(next == encoded.samples.end() || next->isKeyFrame) << "asked for at " << time;
        }
    }
}

}  // namespace
}  // namespace platform
