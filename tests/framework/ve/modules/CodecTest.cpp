/*
 * Runs the codec, rendering and colour modules on real pictures and compares what comes out. Clips
 * from ffmpeg are split into access units that feed the H.264 parser and the decoder, while drawn
 * pictures and noise go to the encoders, the renderer and the converters. The modules are driven
 * through their connectors as in the engine: a format first, then blocks, with the results
 * gathered by callbacks. Codec failures are brought about by injected status codes and are judged
 * by the log and by which decoder delivered.
 */
#include <gmock/gmock.h>

#include "framework/ve/engine/base/VEConfig.h"
#include "framework/ve/modules/codecs/ColorSpaceConverter.h"
#include "framework/ve/modules/codecs/VideoDecProxy.h"
#include "framework/ve/modules/codecs/VideoEncIOS.h"
#include "framework/ve/modules/codecs/VideoEncProxy.h"
#include "framework/ve/modules/vrnd/VideoRnd.h"
#include "platform/codec/CodecStatus.h"
#include "tests/support/Sandbox.h"
#include "tests/support/engine/EngineRig.h"
#include "tests/support/media/Clips.h"
#include "tests/support/media/FlvFile.h"
#include "tests/support/media/Pictures.h"
#include "tests/support/media/Recording.h"

namespace AVE {
namespace {

using platform::CodecStatus;
using platform::CodecStep;
using testing::ElementsAre;

// Eight pictures as x264 makes them with these options, one slice each.
std::vector<std::string> accessUnits(const std::string& options) {
    const std::string stream =
        test::runFfmpeg({"-f", "lavfi", "-i", "testsrc=s=64x48", "-frames:v", "8", "-pix_fmt", "yuv420p",
                         "-c:v", "libx264", "-x264-params", "threads=1:" + options, "-f", "h264", "-"});
    std::vector<H264Nalu> units;
    EXPECT_EQ(H264Parser::Split(stream, units), H264Parser::Result::ok);
    // The list begins with one empty picture, and units are added to its last entry. Parameter
    // sets thus land in front of the slice that follows them, which makes the first access unit
    // complete in itself.
    std::vector<std::string> pictures(1);
    for (const H264Nalu& unit : units) {
        // Split takes the start codes off, and the decoder needs them back to find the units.
        pictures.back().append({0, 0, 1}).append(unit.bytes);
        // A slice ends its picture, so true adds one new empty entry and false adds none. This
        // holds only with one slice to a picture.
        pictures.resize(pictures.size() + unit.isSlice());
    }
    // The last slice has opened an entry that nothing fills.
    pictures.pop_back();
    return pictures;
}

std::vector<int> orderCounts(const std::string& options) {
    // Both objects live through the whole clip: slice headers are read with the parameter sets
    // seen earlier, and the count of a picture builds on those before it.
    H264Parser parser;
    H264Poc counter;
    std::vector<int> counts;
    for (const std::string& picture : accessUnits(options)) {
        std::vector<H264Nalu> units;
        H264Parser::Split(picture, units);
        for (const H264Nalu& unit : units) {
            H264SliceHeader header;
            if (unit.type() == H264Nalu::sps || unit.type() == H264Nalu::pps) {
                unit.type() == H264Nalu::sps ? parser.ParseSps(unit) : parser.ParsePps(unit);
            } else if (unit.isSlice() && parser.ParseSliceHeader(unit, header) == H264Parser::Result::ok) {
                // A slice that does not parse adds no count and shows up as a list that is too
                // short, while a count that cannot be computed throws.
                counts.push_back(counter.Compute(parser.SpsOf(header), header).value());
            }
        }
    }
    return counts;
}

TEST(H264Parser, CountsTheOrderOfPictures) {
    // The count rises by 2 a picture and starts again at 0 with the key frame that comes after
    // five pictures.
    EXPECT_THAT(orderCounts("bframes=0:keyint=5"), ElementsAre(0, 2, 4, 6, 8, 0, 2, 4));
    // The counts are in decoding order: each B picture follows the later picture it refers to,
    // hence 4 before 2. The last picture has no partner. The other options put scaling lists into
    // the parameter sets and weight tables into the slice headers, which the parser has to get
    // through to read on.
    EXPECT_THAT(orderCounts("bframes=1:b-adapt=0:cqm=jvt:weightp=2"), ElementsAre(0, 4, 2, 8, 6, 12, 10, 14));

    H264Poc counter;
    const H264Sps cyclic{.pocType = 1, .offsetForNonRefPicture = -2, .offsetsForRefFrames = {4, 6}};
    EXPECT_EQ(counter.Compute(cyclic, {.isIdr = true, .isReference = true}), 0);
    // A cycle of two reference frames adds 4 + 6 = 10. Frame 15 lies seven whole cycles and one
    // frame on: 7 x 10 + 4 = 74.
    EXPECT_EQ(counter.Compute(cyclic, {.isReference = true, .frameNum = 15}), 74);
    // After 15 the number 0 stands for frame 16. A picture that is no reference counts from the
    // frame before it, so the result is 74 - 2 = 72.
    EXPECT_EQ(counter.Compute(cyclic, {.frameNum = 0}), 72) << "the frame number has wrapped";
}

class DecoderModule : public testing::Test {
protected:
    DecoderModule() {
        // A native handle marks a picture that the hardware decoder made, so the list tells both
        // how many pictures came out and from which decoder.
        decoder.ConnectStream(0, {.OnBuffer = [this](CMemDataBlock& block) {
                                  fromHardware.add(block.nativeHandle != nullptr);
                              }});
    }

    void feed(std::initializer_list<int> indices) {
        for (const int index : indices) {
            auto block = CMemDataBlock::over(pictures[index], 0, 0);
            decoder.GetConnector(0).OnBuffer(block);
        }
    }

    test::EngineLog log;
    std::vector<std::string> pictures = accessUnits("bframes=0");
    test::Collected<bool> fromHardware;
    // Declared last and so destroyed first, because its callback writes to fromHardware.
    CVideoDecProxy decoder;
};

TEST_F(DecoderModule, DropsOnlyTheUnitAfterAGapAndWhatIsDamaged) {
    // This is the start of an SPS that breaks off after one byte. The length is given because the
    // text begins with zero bytes, at which a plain string would end.
    pictures[7] = std::string("\0\0\1\x67\x42", 5);
    // Picture 1 comes before the parameter sets, which travel with picture 0. After 0, 1 and 2,
    // picture 4 jumps from a count of 4 to 8 and is dropped, 5 is decoded again and 7 is damaged.
    // That leaves the four pictures 0, 1, 2 and 5.
    feed({1, 0, 1, 2, 4, 5, 7});
    EXPECT_TRUE(fromHardware.waitFor(4));
    EXPECT_THAT(log.lines("[ERROR]"), ElementsAre("[ERROR] vdec -- Mising PPS referenced by slice \n",
                                                  "[ERROR] vdec -- poc is not contiguous last[4] now[8] \n",
                                                  "[ERROR] vdec -- Could not parse SPS \n"));
}

TEST_F(DecoderModule, RollsBackWithTheSameUnitAndTriesHardwareAgainForTheNextStream) {
    VEConfig::Instance().setConfig("video_hw_decoder=true");
    // Hardware decoding fails while it is set up. The same unit still has to come out, from the
    // software decoder, as the key frame would otherwise be lost.
    platform::injectCodecStatus(CodecStep::decoderParameterSets, CodecStatus::badParameter);
    feed({0});
    ASSERT_TRUE(fromHardware.waitFor(1));
    // The end of the stream also ends the roll-back, and the next key frame is tried in hardware
    // again.
    decoder.GetConnector(0).OnCommand(CStreamCommand::endOfStream);
    feed({0});
    ASSERT_TRUE(fromHardware.waitFor(2));
    EXPECT_THAT(fromHardware.all(), ElementsAre(false, true));

    // Five failed submissions pass without a roll-back and the sixth brings it. The log is read
    // without a wait, which works only while the roll-back is logged before OnBuffer returns.
    platform::injectCodecStatus(CodecStep::decoderSubmit, CodecStatus::decoderMalfunction, 6);
    feed({1, 2, 3, 4, 5});
    EXPECT_TRUE(log.lines("decode failed rollback").empty());
    feed({6});
    EXPECT_EQ(log.lines("decode failed rollback").size(), 1u);
}

TEST(EncoderModule, SkipsPicturesThatItCannotEncodeUntilASetUpSucceeds) {
    test::Collected<std::string> segments;
    CVideoEncProxy encoder;
    encoder.ConnectStream(0, {.OnBuffer = [&](CMemDataBlock& block) {
                              // Each entry is the block's flags followed by the byte after the
                              // four-byte start code, which tells the type of the unit.
                              segments.add(std::to_string(block.flags) + block.bytes()[4]);
                          }});
    const CStreamConnector input = encoder.GetConnector(0);
    const auto submit = [&] {
        CMemDataBlock* block = nullptr;
        // The encoder may have no free buffer for the moment, so a null block is asked for again
        // until the wait runs out.
        ASSERT_TRUE(test::waitUntil([&] { return input.GetBuffer(block) == 0 && block; }));
        std::fill_n(block->planes[0], 64 * 48 * 4, 0);
        // Any value but 0 will do, since 0 marks a block without a picture.
        block->timeStamp = 1;
        input.OnBuffer(*block);
    };
    CMemDataBlock beforeAnyFormat;
    // A block with no picture, sent before any format, has to be passed over like the five
    // pictures after it.
    input.OnBuffer(beforeAnyFormat);
    for (int picture = 0; picture < 5; ++picture) {
        submit();
    }
    input.OnFormat(CStreamType({CodecId::bgra, 64, 48, {256}, 1}));
    submit();
    submit();
    ASSERT_TRUE(segments.waitFor(4));
    // The two pictures sent after the format give SPS, PPS and a key picture, then a dependent
    // one. Nothing from the earlier five may appear. The unit type of the third entry is left
    // open.
    EXPECT_THAT(segments.all(), ElementsAre("33\x67", "33\x68", testing::StartsWith("33"), "1\x41"));
}

TEST(HardwareEncoder, SendsAtMostTheBitRateInAnySecond) {
    constexpr int frameRate = 15;
    constexpr int seconds = 7;
    constexpr int pictureCount = seconds * frameRate;
    // A tick is 100 ns, and FLV counts in milliseconds.
    constexpr std::int64_t ticksPerMs = 10'000;
    // The presets of 360 x 640 and 720 x 1280.
    for (const auto& [size, bitsPerSecond] :
         {std::pair{platform::Size{360, 640}, 600'000}, {platform::Size{720, 1280}, 800'000}}) {
        test::Collected<EncodedFrame> frames;
        {
            // The inner block ends the encoder's life before the frames are judged, and the list
            // its callback fills outlives it.
            CVideoEncIOS encoder;
            encoder.RegisterEncodeCompleteCallback([&](EncodedFrame& frame) { frames.add(frame); });
            encoder.SetConfig(bitsPerSecond, frameRate);
            ASSERT_EQ(
                encoder.SetFormat({CodecId::bgra, size.width, size.height, {4 * size.width}}, size, false),
                0);
            for (int index = 0; index < pictureCount; ++index) {
                CMemDataBlock* block = nullptr;
                ASSERT_EQ(encoder.GetEncodeBuffer(block), 0);
                ASSERT_TRUE(block && block->nativeHandle);
                // Noise that changes with each picture keeps the encoder short of bits, so that
                // the limit is really put to the test.
                test::fillWithNoise(*block->nativeHandle, test::faintNoiseAmplitude, index);
                // A time stamp of 0 would mean that the block holds no picture.
                block->timeStamp = Ticks(std::chrono::seconds(1)).count() * (index + 1) / frameRate;
                ASSERT_EQ(encoder.Encode(*block), 0);
                // Waiting for each frame before the next picture shows that the limit is kept by
                // smaller frames and not by leaving pictures out.
                ASSERT_TRUE(test::waitUntil([&] {
                    return frames.size() == static_cast<std::size_t>(index + 1);
                })) << "picture "
                    << index << " is left out";
            }
            encoder.Flush();
        }
        std::vector<test::FlvPicture> pictures;
        for (const EncodedFrame& frame : frames.all()) {
            pictures.push_back({frame.timeStamp / ticksPerMs, frame.type == EncodedFrame::Type::key,
                                frame.sps + frame.pps + frame.payload});
        }
        const auto file = test::scratchFolder() / "stream.flv";
        const EncodedFrame first = frames.all().at(0);
        // FLV stores the parameter sets in its sequence header without start codes, so these are
        // cut off.
        test::writeFlv(file, first.sps.substr(EncodedFrame::prefixBytes),
                       first.pps.substr(EncodedFrame::prefixBytes), pictures);
        const test::Recording recording(file);

        // The limit holds for a window of one second placed anywhere, not just on average: 75'000
        // bytes for the smaller size and 100'000 for the larger.
        EXPECT_LE(recording.video.largestBytesWithin(1), bitsPerSecond / 8) << size;
        // The lower bound keeps an encoder that starves the picture from passing.
        EXPECT_GT(recording.video.bitsPerSecond(), 0.7 * bitsPerSecond) << size;
    }
}

TEST(RenderModule, DropsPicturesBeyondItsRingAndThoseOfAnOldFormat) {
    const test::EngineLog log;
    CContext context;
    test::Collected<platform::PixelBufferPtr> shown;
    const auto renderer = CVideoRnd::Create({}, 0);
    renderer->SetContext(context);
    renderer->TakeSnapshot([&](const platform::PixelBufferPtr& image) { shown.add(image); });
    const auto send = [input = renderer->GetConnector(0)](const platform::PixelBufferPtr& picture,
                                                          int count) {
        input.OnFormat(CStreamType(formatOf(*picture)));
        for (CMemDataBlock block{.planes = planesOf(*picture), .lengths = planeSizes(formatOf(*picture))};
             count-- > 0;) {
            input.OnBuffer(block);
        }
    };
    // The two small pictures are still waiting when the format changes, so they take up room in
    // the ring. Of the two larger ones only one finds a buffer, and the other is logged.
    send(test::makePicture({32, 32}, {}), 2);
    send(test::makeQuadrants({64, 48}), 2);
    EXPECT_EQ(log.lines("no frame buffer available").size(), 1u);
    // Three ticks are one for each picture kept. The two of the old format give nothing to show,
    // so a single picture of the new format is left.
    for (int tick = 0; tick < 3; ++tick) {
        context.OnVideoTick(0, 0);
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(test::quadrantsOf(*shown.all()[0]), "RGBW");
}

TEST(ColorSpaceConverter, KeepsRedAndBlueApartOnEveryWay) {
    using enum CodecId;
    using Kind = CColorSpaceConverter::Kind;
    // The rows of rgb24 and rgba are longer than their pixels need: 200 bytes for 192 and 272 for
    // 256. A converter that took the width for the stride would shear the picture.
    const std::map<CodecId, std::array<int, 4>> strides = {
        {rgb24, {200}},   {bgra, {256}},    {rgba, {272}},       {yuy2, {128}},
        {nv12, {64, 64}}, {nv21, {64, 64}}, {i420, {64, 32, 32}}};
    const auto source = test::makeQuadrants({64, 48});
    for (const auto& [from, to] : std::initializer_list<std::pair<CodecId, CodecId>>{{rgb24, rgba},
                                                                                     {rgb24, i420},
                                                                                     {bgra, i420},
                                                                                     {rgba, rgba},
                                                                                     {rgba, i420},
                                                                                     {yuy2, bgra},
                                                                                     {yuy2, i420},
                                                                                     {nv12, i420},
                                                                                     {nv21, rgba},
                                                                                     {nv21, i420},
                                                                                     {i420, rgb24},
                                                                                     {i420, bgra},
                                                                                     {i420, rgba},
                                                                                     {i420, yuy2},
                                                                                     {i420, nv12},
                                                                                     {i420, i420}}) {
        // libswscale makes the input and judges the output.
        std::vector<std::uint8_t> bytes(source->data(), source->data() + source->byteCount());
        VideoFormat format = formatOf(*source);
        // Only the middle step is under test. The first makes the input format out of BGRA and the
        // last turns the result back into BGRA, so a swap of red and blue in the middle would show
        // as BGRW.
        for (const auto& [kind, codec] :
             {std::pair{Kind::libScale, from}, {Kind::libYuv, to}, {Kind::libScale, bgra}}) {
            const VideoFormat next{codec, 64, 48, strides.at(codec)};
            // Twice the source leaves room for the longest rows: rgba needs 272 x 48 = 13'056
            // bytes, more than the 12'288 of 64 x 48 pixels at four bytes.
            std::vector<std::uint8_t> converted(2 * source->byteCount());
            const auto converter = CColorSpaceConverter::Create(kind);
            ASSERT_EQ(converter->SetFormat(format, next), 0);
            ASSERT_EQ(converter->Convert(planesAt(bytes.data(), planeSizes(format)),
                                         planesAt(converted.data(), planeSizes(next))),
                      0);
            // The output and its format become the input of the next step.
            bytes = converted;
            format = next;
        }
        EXPECT_EQ(test::quadrantsOf(*pictureIn({.planes = {bytes.data()}, .capacity = INT_MAX}, format)),
                  "RGBW")
            << int(from) << " to " << int(to);
    }
    // A pair that is not supported has to be refused when the format is set, before any pixels are
    // touched.
    EXPECT_EQ(CColorSpaceConverter::Create(Kind::libYuv)->SetFormat({nv12}, {bgra}), -1);
}

}  // namespace
}  // namespace AVE
