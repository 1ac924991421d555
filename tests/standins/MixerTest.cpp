// The stand-in mixer as the framework's stream service drives it: inputs played from when their streams
// appear, layouts that change within one publish, and inputs whose publishers come and go.

#include <gmock/gmock.h>

#include "standins/base/ChildProcess.h"
#include "standins/world/World.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Sanitizers.h"
#include "tests/support/Turns.h"
#include "tests/support/Wait.h"

namespace standins {
namespace {

constexpr int mixWidth = 360;
constexpr int mixHeight = 640;

/// A publisher of one colour. Its key frames are further apart than a test's patience: a player that missed
/// the first would show nothing.
std::vector<std::string> colourPublisher(const std::string& url, const std::string& colour,
                                         const std::string& keyFrameInterval = "1000") {
    return {"ffmpeg",      "-nostdin",  "-v",
            "error",       "-re",       "-f",
            "lavfi",       "-i",        "color=c=" + colour + ":s=180x320:r=10",
            "-f",          "lavfi",     "-i",
            "sine",        "-c:v",      "libx264",
            "-preset",     "ultrafast", "-tune",
            "zerolatency", "-g",        keyFrameInterval,
            "-c:a",        "aac",       "-f",
            "flv",         url};
}

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
};

/// A picture of the mix as a new viewer gets it, in RGB.
std::string pictureOf(const std::string& url) {
    const ProgramResult grabbed = runProgram(
        {"ffmpeg", "-v", "error", "-i", url, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    EXPECT_EQ(grabbed.output.size(), std::size_t{mixWidth * mixHeight * 3}) << grabbed.errors;
    return grabbed.output;
}

Rgb colourAt(const std::string& picture, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * mixWidth + x) * 3;
    if (picture.size() < at + 3) {
        return {};
    }
    return {static_cast<unsigned char>(picture[at]), static_cast<unsigned char>(picture[at + 1]),
            static_cast<unsigned char>(picture[at + 2])};
}

MATCHER_P(Mostly, channel, "") {
    const int values[] = {arg.red, arg.green, arg.blue};
    return values[channel] > 150 && values[(channel + 1) % 3] < 100 && values[(channel + 2) % 3] < 100;
}

constexpr int red = 0;
constexpr int green = 1;
constexpr int blue = 2;

TEST(Mixer, ShowsEachInputAtOnceAndChangesItsLayoutWithinOnePublish) {
    World world({.folder = test::scratchFolder()});
    // The stream service opens an input as soon as the stream is listed, before its publisher starts.
    const auto host = std::make_shared<MixInput>(world.media.url() + "/1001");
    const auto coHost = std::make_shared<MixInput>(world.media.url() + "/2002");
    const ChildProcess hostPublisher({colourPublisher(world.media.url() + "/1001", "red")});
    std::optional<ChildProcess> coHostPublisher(
        ChildProcess::Options{colourPublisher(world.media.url() + "/2002", "blue")});
    ASSERT_TRUE(test::waitUntil([&] { return host->picture() && coHost->picture(); }))
        << "an input waits for a key frame";

    const std::string target = world.media.url() + "/mix";
    MixLayout layout{.inputs = {{host->url(), 0, 0, mixWidth, mixHeight}},
                     .targetUrl = target,
                     .width = mixWidth,
                     .height = mixHeight,
                     .frameRate = 15,
                     .bitrate = 600000};
    const Mixer::Inputs inputs{{host->url(), host}, {coHost->url(), coHost}};
    Mixer mixer(layout, inputs);
    ASSERT_TRUE(test::waitUntil([&] { return world.media.isLive("mix"); }));
    EXPECT_THAT(colourAt(pictureOf(target), 280, 520), Mostly(red));

    layout.inputs.push_back({coHost->url(), 210, 450, 140, 140});
    mixer.change(layout, inputs);
    std::string picture = pictureOf(target);
    EXPECT_THAT(colourAt(picture, 280, 520), Mostly(blue)) << "the co-host in their box";
    EXPECT_THAT(colourAt(picture, 100, 100), Mostly(red)) << "the host around it";

    // The co-host's publisher goes and comes back with another picture: the input plays it anew.
    coHostPublisher.reset();
    coHostPublisher.emplace(
        ChildProcess::Options{colourPublisher(world.media.url() + "/2002", "lime", "10")});
    EXPECT_TRUE(test::waitUntil(
        [&] { return testing::Value(colourAt(pictureOf(target), 280, 520), Mostly(green)); }));

    // A box that reaches out of the picture is cut at its edge.
    layout.inputs.back() = {coHost->url(), 300, -20, 140, 140};
    mixer.change(layout, inputs);
    picture = pictureOf(target);
    EXPECT_THAT(colourAt(picture, 350, 10), Mostly(green));
    EXPECT_THAT(colourAt(picture, 250, 10), Mostly(red));

    const auto publishes = world.media.publishes();
    EXPECT_EQ(std::ranges::count(publishes, "mix", &Publish::name), 1) << "the mix published once";
    EXPECT_TRUE(world.media.isLive("mix"));
}

/// Takes `input`'s sound until it has been heard for a while: the pictures that came with it have been read
/// by then.
void hearAWhile(const MixInput& input) {
    constexpr int blocks = 20;
    std::vector<float> block(std::size_t{1024} * MixInput::soundChannels);
    MixInput::SoundCursor cursor;
    int heard = 0;
    ASSERT_TRUE(test::waitUntil([&] {
        std::ranges::fill(block, 0.0F);
        input.addSound(block, cursor);
        heard += std::ranges::any_of(block, [](float sample) { return sample != 0.0F; }) ? 1 : 0;
        return heard >= blocks;
    }));
}

// A publisher's picture is decoded in the stand-ins' own process: one larger than the mix can be is never
// decoded, whatever its publisher claims, and the stream's sound still plays.
TEST(MixInput, DecodesPicturesUpToTheLargestThatAMixHas) {
    const struct {
        const char* size;
        bool shown;
    } cases[] = {{"4096x4096", true}, {"4112x4112", false}};
    for (const auto& [size, shown] : cases) {
        SCOPED_TRACE(size);
        const std::string file = (test::scratchFolder() / (std::string(size) + ".flv")).string();
        const ProgramResult made = runProgram({"ffmpeg",
                                               "-v",
                                               "error",
                                               "-f",
                                               "lavfi",
                                               "-i",
                                               std::string("color=c=red:r=5:d=1:s=") + size,
                                               "-f",
                                               "lavfi",
                                               "-i",
                                               "sine=d=1",
                                               "-c:v",
                                               "libx264",
                                               "-preset",
                                               "ultrafast",
                                               "-c:a",
                                               "aac",
                                               "-f",
                                               "flv",
                                               file});
        ASSERT_EQ(made.status, 0) << made.errors;
        const MixInput input(file);
        hearAWhile(input);
        EXPECT_EQ(input.picture() != nullptr, shown);
    }
}

// A publisher may put a great deal of sound in one packet: at the lowest rate FLV knows, in 8-bit mono, each
// byte becomes 64 of the input's sound, and this packet converted at once takes over 300 MB (over a gigabyte
// under the thread checker). The address sanitizer adds little here, as the input frees little on the way.
// The thread checker's runtime takes some 20 MB of its own for the input's thread and decoders, whatever the
// packets, and shadows each byte of the packet's buffers with more: its bound is twice the others'.
TEST(MixInput, HearsALongPacketOfSoundWithoutHoldingItAllAtOnce) {
    constexpr int packetSamples = 1'000'000;  // As large as the media server lets a message be.
    constexpr long mostGrowthBytes = (test::builtUnderThreadChecker ? 64L : 32L) << 20;
    const std::string file = (test::scratchFolder() / "long.flv").string();
    const ProgramResult made = runProgram(
        {"ffmpeg", "-v", "error", "-f", "lavfi", "-i",
         "sine=sample_rate=5512:samples_per_frame=" + std::to_string(packetSamples) + ":duration=181", "-c:a",
         "pcm_u8", "-f", "flv", file});
    ASSERT_EQ(made.status, 0) << made.errors;

    // From here, so that an earlier case's peak in the same process does not hide this one's.
    test::resetHighestResidentBytes();
    const long before = test::residentBytes();
    const MixInput input(file);
    std::vector<float> block(std::size_t{1024} * MixInput::soundChannels);
    MixInput::SoundCursor cursor;
    ASSERT_TRUE(test::waitUntil([&] {
        input.addSound(block, cursor);
        return std::ranges::any_of(block, [](float sample) { return sample != 0.0F; });
    }));
    EXPECT_LT(test::residentBytes("VmHWM:") - before, mostGrowthBytes);
}

}  // namespace
}  // namespace standins
