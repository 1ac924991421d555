/*
 * Tests the codecs, the movie writer and the resampler, mostly by round trips: known pictures and
 * tones go in, and what comes out is measured for colours, tone, loudness and time stamps. Results
 * come through callbacks, returned packets or a finished file. What is still held back comes out
 * with completeFrames(), drain(), finish() or the encoder's destruction, so one of these precedes
 * the final checks. injectCodecStatus() makes a chosen step fail a given number of times, to
 * follow a failure to where it is reported.
 */
#include <random>

#include <gmock/gmock.h>

#include "platform/codec/AacEncoder.h"
#include "platform/codec/AudioDecoder.h"
#include "platform/codec/H264Decoder.h"
#include "platform/codec/H264Encoder.h"
#include "platform/codec/MovieWriter.h"
#include "platform/codec/NalUnits.h"
#include "platform/media/PacedThread.h"
#include "platform/media/Resampler.h"
#include "platform/storage/Files.h"
#include "tests/support/Sandbox.h"
#include "tests/support/media/Clips.h"
#include "tests/support/media/Pictures.h"
#include "tests/support/media/Recording.h"
#include "tests/support/media/Sounds.h"

namespace platform {
namespace {

using testing::ElementsAre;

constexpr Size size{160, 96};

class H264 : public testing::Test {
protected:
    void SetUp() override { createEncoder(); }

    void createEncoder() {
        encoder = H264Encoder::create(size, [this](CodecStatus status, const H264Sample& sample) {
                      // Pushed in step, so statuses[i] and samples[i] belong to one answer, until
                      // a test clears the samples alone.
                      statuses.push_back(status);
                      samples.push_back(sample);
                  }).session;
    }

    /// Faint noise, which takes any bitrate that it is given. Returns the bits that a picture took.
    double encodeNoise(int count) {
        // The sum below is to count this call's pictures and not those of an earlier one.
        samples.clear();
        for (int index = 0; index < count; ++index) {
            const PixelBufferPtr picture = encoder->createPixelBuffer(PixelFormat::i420, size);
            // Values from 100 to 131. The generator runs on from picture to picture, so they
            // differ, but it has its default seed at the start of each test, so a run can be
            // repeated.
            std::generate_n(picture->data(), picture->byteCount(), [&] { return 100 + random() % 32; });
            encoder->encode(picture, index);
        }
        encoder->completeFrames();
        double bits = 0;
        for (const H264Sample& sample : samples) {
            bits += 8.0 * static_cast<double>(sample.data.size());
        }
        // At 300,000 bits per second and 20 pictures a second this should be near 15,000. It
        // divides by the pictures given, not by the samples that came out.
        return bits / count;
    }

    test::Recording recording() const {
        std::string stream;
        for (const H264Sample& sample : samples) {
            // Turns the samples into a byte stream with start codes. substr(4) takes off the
            // length before the unit, which is right while a sample holds a single unit, and
            // throws for data shorter than four bytes. Empty parameter sets are left out.
            for (const std::string& unit : {sample.sps, sample.pps, sample.data.substr(4)}) {
                // The length is given because a string made from the literal alone would end at
                // its first zero byte.
                stream += unit.empty() ? "" : std::string("\0\0\1", 3) + unit;
            }
        }
        const auto file = test::scratchFolder() / "stream.h264";
        writeFile(file, stream);
        return test::Recording(file);
    }

    // Larger than the session's 160 by 96 and of another shape, so the encoder has to scale it.
    const PixelBufferPtr quadrants = test::makeQuadrants({320, 240});
    std::minstd_rand random;
    std::vector<CodecStatus> statuses;
    std::vector<H264Sample> samples;
    // Declared last, so destroyed first: its callback writes into the members above, and can still
    // be called while the encoder finishes.
    std::unique_ptr<H264Encoder> encoder;
};

TEST_F(H264, BothProfilesGiveOneSliceForEachPictureWithKeyFramesWhereAsked) {
    for (const auto& [profile, name] :
         {std::pair{H264Profile::baseline, "Constrained Baseline"}, {H264Profile::main, "Main"}}) {
        createEncoder();
        // Cleared once the old encoder is gone, so that nothing of the profile before is left.
        samples.clear();
        encoder->setProfile(profile);
        encoder->setRate({.keyFrameInterval = 5});
        for (int index = 0; index < 14; ++index) {
            ASSERT_EQ(encoder->encode(quadrants, index, index == 7), CodecStatus::ok);
        }
        encoder->completeFrames();

        std::vector<std::int64_t> keyFrames;
        for (const H264Sample& sample : samples) {
            EXPECT_EQ(splitNalUnits(sample.data).value().size(), 1u);
            // Parameter sets must come with key frames and with no other samples, where this check
            // has to fail.
            EXPECT_EQ(H264Decoder::checkParameterSets(sample.sps, sample.pps) == CodecStatus::ok,
                      sample.isKeyFrame);
            if (sample.isKeyFrame) {
                keyFrames.push_back(sample.timestamp);
            }
        }
        // The interval of 5 counts from the last key frame: 0, 5, then 7 by request, then 7 + 5 =
        // 12 rather than 10.
        EXPECT_THAT(keyFrames, ElementsAre(0, 5, 7, 12));
        const test::Recording stream = recording();
        EXPECT_EQ(stream.video.profile, name);
        EXPECT_EQ(stream.size, size);
        EXPECT_EQ(stream.decodeErrors(), "");
        // The last picture, one after key frame 12, to show that the stream decodes to its end.
        EXPECT_EQ(test::quadrantsOf(*stream.picture(13)), "RGBW");
    }
}

TEST_F(H264, BitrateAndFrameRateChangeWhileItRuns) {
    for (const H264Rate rate : {H264Rate{300'000, 20}, {100'000, 20}, {500'000, 20}, {200'000, 10}}) {
        ASSERT_EQ(encoder->setRate(rate), CodecStatus::ok);
        // Forty pictures for the rate control to settle, which are not measured.
        encodeNoise(40);
        // Bits per picture times pictures per second: at 300,000, anything from 255,000 to 345,000
        // passes. One encoder runs through all four rates.
        EXPECT_NEAR(encodeNoise(60) * rate.frameRate, rate.bitsPerSecond, 0.15 * rate.bitsPerSecond);
    }
}

TEST_F(H264, InjectedStatusesEndTheirStepAndThenWearOff) {
    injectCodecStatus(CodecStep::encoderCreate, CodecStatus::encoderMalfunction);
    EXPECT_EQ(H264Encoder::create(size, {}).status, CodecStatus::encoderMalfunction);
    // The injected status is used up by now, so a width of zero gets its own answer.
    EXPECT_EQ(H264Encoder::create({0, 16}, {}).status, CodecStatus::badParameter);

    injectCodecStatus(CodecStep::encoderSubmit, CodecStatus::invalidSession);
    injectCodecStatus(CodecStep::encoderOutput, CodecStatus::frameDropped, 2);
    // Refused when it is submitted, picture 0 does not reach the output step, so both injected
    // drops are left for pictures 1 and 2.
    EXPECT_EQ(encoder->encode(quadrants, 0), CodecStatus::invalidSession);
    for (int index = 1; index <= 3; ++index) {
        EXPECT_EQ(encoder->encode(quadrants, index), CodecStatus::ok);
    }
    // Destroying the encoder brings out what it still holds, so the statuses are complete after
    // this line.
    encoder.reset();
    ASSERT_THAT(statuses, ElementsAre(CodecStatus::frameDropped, CodecStatus::frameDropped, CodecStatus::ok));
    // Picture 3 is the first to come out, so it has no earlier one to refer to.
    EXPECT_TRUE(samples[2].isKeyFrame);
}

TEST_F(H264, DecoderReportsDamageAndGoesOn) {
    encoder->encode(quadrants, 0);
    encoder->completeFrames();
    // A reference into the vector: another encode() could make it grow and leave this dangling.
    const H264Sample& key = samples.at(0);
    // The two parameter sets are swapped on purpose.
    EXPECT_EQ(H264Decoder::create(key.pps, key.sps, PixelFormat::bgra, {}).status, CodecStatus::badParameter);

    std::vector<std::string> seen;
    const auto decoder =
        H264Decoder::create(key.sps, key.pps, PixelFormat::bgra,
                            [&](auto status, const auto& picture, auto time) {
                                // A decoded picture is noted by its colours, a failed one, which
                                // has no picture, by its status number.
                                seen.push_back(std::to_string(time) + " " +
                                               (picture ? test::quadrantsOf(*picture)
                                                        : std::to_string(static_cast<int>(status))));
                            })
            .session;
    std::string noise;
    appendNalUnit(noise, std::string("\x65\0\0\x03\0\xFF", 6));
    // One byte short, so the length before the unit no longer fits. decode() refuses it at once
    // and the callback hears nothing, which is why "seen" has no entry for time 1.
    EXPECT_EQ(decoder->decode(key.data.substr(0, key.data.size() - 1), 1), CodecStatus::badData);
    // Framed correctly, but with contents that do not decode: it is taken with ok, and the failure
    // comes through the callback.
    EXPECT_EQ(decoder->decode(noise, 2), CodecStatus::ok);
    injectCodecStatus(CodecStep::decoderOutput, CodecStatus::decoderMalfunction);
    decoder->decode(key.data, 3);
    // The same data as at time 3, where the injected status took the picture's place; this time it
    // must come through.
    decoder->decode(key.data, 4);
    decoder->completeFrames();
    EXPECT_THAT(seen, ElementsAre("2 -12909", "3 -12911", "4 RGBW"));
}

TEST(Aac, SoundSurvivesTheRoundTripInBlocksOfAnySize) {
    using std::chrono::milliseconds;
    for (const auto& [format, config] :
         {std::pair{AudioFormat{44100, 2}, "\x12\x10"}, {AudioFormat{16000, 1}, "\x14\x08"}}) {
        const auto encoder = AacEncoder::create(format, 64'000).session;
        ASSERT_EQ(encoder->audioSpecificConfig(), config);
        const auto decoder = AudioDecoder::forAac(config);
        // Data that does not decode gives an empty result, and the same decoder must still decode
        // the tone below.
        EXPECT_FALSE(decoder->decode("\xFF\xFF\xFF\xFF"));
        EXPECT_FALSE(decoder->decode(""));

        const auto tone = test::makeTone(format, 1000, 1);
        std::vector<std::int16_t> heard;
        const auto hear = [&](const std::vector<AacEncoder::Packet>& packets) {
            for (const AacEncoder::Packet& packet : packets) {
                // value() throws if the packet did not decode.
                const AudioBlock block = decoder->decode(packet.data).value();
                EXPECT_EQ(block.format, format);
                heard.insert(heard.end(), block.samples.begin(), block.samples.end());
            }
        };
        // Packets of 1024 frames are no multiple of these pieces, so they have to gather across
        // calls. 200 divides both tones, 88,200 and 16,000 samples, as subspan() needs, and being
        // even it keeps stereo pairs together.
        for (std::size_t start = 0; start < tone.size(); start += 200) {
            // Samples are interleaved and time counts frames: in stereo, sample 200 is frame 100.
            const auto time =
                platform::durationOf(static_cast<std::int64_t>(start) / format.channels, format.sampleRate);
            hear(encoder->encode(std::span(tone).subspan(start, 200), time));
        }
        hear(encoder->drain());
        // All of it, after the lead-in and up to a whole packet.
        const int packets = (format.sampleRate + 1023) / 1024 + 1;
        // 44,100 frames fill 44 packets, the last in part, and the lead-in makes 45: 45 * 1024 * 2
        // = 92,160 samples. At 16,000 mono it is 17 packets, 17,408 samples.
        EXPECT_EQ(std::ssize(heard), packets * 1024 * format.channels);
        // The bound leaves room for the lead-in and the padded end, which are not tone.
        EXPECT_GT(test::toneShare(heard, format, 1000), 0.95);
        EXPECT_NEAR(test::loudness(heard), test::loudness(tone), 500);

        // After a drain the encoder starts again with a lead-in, a packet before the new sound.
        const auto again = encoder->encode(std::span(tone).first(2048 * format.channels), milliseconds(9000));
        ASSERT_EQ(again.size(), 1U);
        // At 16,000 a packet lasts 64 ms, so the lead-in is stamped 8936 ms.
        EXPECT_EQ(again.front().time, milliseconds(9000) - platform::durationOf(1024, format.sampleRate));

        // A block that the codec refuses is lost alone: the next one and the sound still gathered keep their
        // times, and the lead-in comes before the first block that the codec took.
        encoder->drain();
        // Injected after the drain, so that it meets the first block of the new sound and not what
        // was left of the old.
        injectCodecStatus(CodecStep::aacEncode, CodecStatus::badData);
        std::vector<AacEncoder::Packet> rest =
            encoder->encode(std::span(tone).first((3 * 1024 + 100) * format.channels), milliseconds(20000));
        std::ranges::move(encoder->drain(), std::back_inserter(rest));
        using std::chrono::microseconds;
        std::vector<microseconds> times;
        for (const AacEncoder::Packet& packet : rest) {
            // At 44,100 a packet does not last a whole number of microseconds or nanoseconds, so
            // both sides are rounded before they are compared.
            times.push_back(std::chrono::round<microseconds>(packet.time));
        }
        const auto block = [&](int index) {
            return std::chrono::round<microseconds>(milliseconds(20000) +
                                                    platform::durationOf(1024 * index, format.sampleRate));
        };
        // Block 0 is refused, so the lead-in goes a packet before block 1 and bears the time of
        // block 0. Blocks 1 and 2 follow, then the 100 frames left over as block 3. At 16,000 that
        // is 20,000, 20,064, 20,128 and 20,192 ms.
        EXPECT_THAT(times, ElementsAre(block(0), block(1), block(2), block(3)));
    }
    // 12,345 Hz is not among the sample rates of AAC.
    EXPECT_EQ(AacEncoder::create({12345, 2}, 64'000).status, CodecStatus::badParameter);
}

TEST(MovieWriter, KeepsEachBeepBesideItsFlashAndTheLastOfTheSound) {
    using std::chrono::milliseconds;
    constexpr AudioFormat format{44100, 1};
    constexpr int frameRate = 24;
    constexpr int soundBlockFrames = 441;
    constexpr double flashSeconds = 1;
    constexpr double endSeconds = 2;
    // Far from zero, to show that times in the file count from the first picture and not from the
    // caller's clock.
    const milliseconds startMs{10'000};
    const auto file = test::scratchFolder() / "movie.mov";
    const auto writer = MovieWriter::create(
        {.file = file, .size = {64, 64}, .rate = {300'000, frameRate, frameRate}, .sound = format});
    ASSERT_TRUE(writer);
    const auto beep = test::makeTone(format, 1000, 0.2);

    // Sound runs from half a second before the first picture, in pieces that fit no packet. A white
    // picture and a beep begin at once.
    int picture = 0;
    for (int frame = -format.sampleRate / 2; frame < endSeconds * format.sampleRate;
         frame += soundBlockFrames) {
        const double seconds = static_cast<double>(frame) / format.sampleRate;
        // Brings the pictures up to the sound's time, so that both go in side by side. In the half
        // second before the start there are none; picture 0 goes in with the block at 10 ms.
        for (; picture < seconds * frameRate; ++picture) {
            // Pictures 24 to 28, about 208 ms, nearly the length of the beep.
            const bool white = picture >= flashSeconds * frameRate && picture < flashSeconds * frameRate + 5;
            writer->appendPicture(
                test::makePicture({64, 64}, white ? test::Colour{255, 255, 255} : test::Colour{}),
                startMs + milliseconds(picture * 1000 / frameRate));
        }
        std::vector<std::int16_t> block(soundBlockFrames);
        // Negative before the beep, and 0 at frame 44,100, the moment of picture 24. The bounds
        // below leave silence on both sides of the beep.
        const int intoBeep = frame - static_cast<int>(flashSeconds * format.sampleRate);
        for (int index = 0; index < soundBlockFrames; ++index) {
            if (intoBeep + index >= 0 && intoBeep + index < std::ssize(beep)) {
                block[index] = beep[intoBeep + index];
            }
        }
        // The first block is stamped 9500 ms, ahead of the first picture at 10,000.
        writer->appendSound(block, startMs + platform::durationOf(frame, format.sampleRate));
    }
    ASSERT_TRUE(writer->finish());

    const test::Recording recording(file);
    EXPECT_EQ(recording.decodeErrors(), "");
    const std::vector<int> levels = recording.brightnesses();
    const auto flash = std::ranges::find_if(levels, [](int level) { return level > 128; });
    ASSERT_NE(flash, levels.end());
    // Pairs brightnesses with packets by index, so it needs one packet for each decoded picture,
    // in the same order.
    const double flashAt = recording.video.packets.at(flash - levels.begin()).seconds;
    const std::vector<std::int16_t> sound = recording.sound(format);
    const auto loud =
        std::ranges::find_if(sound, [](std::int16_t sample) { return std::abs(sample) > 3000; });
    ASSERT_NE(loud, sound.end());
    // An index into the sound counts from the start of the first packet, which need not be at
    // zero.
    const double beepAt =
        recording.audio.packets.at(0).seconds + static_cast<double>(loud - sound.begin()) / format.sampleRate;
    EXPECT_NEAR(flashAt, flashSeconds, 0.001);
    // Within the length of one picture, about 42 ms.
    EXPECT_NEAR(beepAt, flashAt, 1.0 / frameRate);
    // The codec's last packet is in too.
    const double soundEnd = recording.audio.packets.back().seconds + 1024.0 / format.sampleRate;
    EXPECT_GE(soundEnd, endSeconds);
}

TEST(Nellymoser, Decodes) {
    const std::string packets = test::runFfmpeg({"-f", "lavfi", "-i", "sine=1000:r=16000:d=0.5", "-c:a",
                                                 "nellymoser", "-map", "0", "-f", "data", "-"});
    // Half a second of packets, joined end to end, goes through a single decode().
    const AudioBlock block = AudioDecoder::forNellymoser(16000)->decode(packets).value();
    EXPECT_GT(test::toneShare(block.samples, block.format, 1000), 0.9);
}

TEST(Resampler, GivesWholeBlocksOfAnUnbrokenTone) {
    for (const auto& [from, to] : {std::pair<AudioFormat, AudioFormat>{{44100, 2}, {16000, 1}},
                                   {{8000, 1}, {48000, 2}},
                                   {{48000, 1}, {44100, 1}},
                                   {{32000, 2}, {32000, 1}}}) {
        // One resampler takes all ten blocks, since it has to carry the tone on from one block to
        // the next.
        Resampler resampler(from, to);
        const auto tone = test::makeTone(from, 1000, 0.2);
        const std::size_t block = tone.size() / 10;
        for (std::size_t start = 0; start < tone.size(); start += block) {
            const auto result = resampler.process(std::span(tone).subspan(start, block));
            // 20 ms in must give 20 ms out from the first call on: at 16,000 mono, 320 samples.
            ASSERT_EQ(std::ssize(result), to.sampleRate / 50 * to.channels);
            // The first block holds the start from silence, hence its lower bound; from the second
            // on, a break between blocks would show.
            EXPECT_GT(test::toneShare(result, to, 1000), start == 0 ? 0.7 : 0.999) << from.sampleRate;
        }
    }
}

}  // namespace
}  // namespace platform
