// A whole push session against nginx, through a relay, with ffmpeg as the judge of what arrived.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <future>
#include <thread>

#include <gmock/gmock.h>

#include "app/Common/Log/Logger.h"
#include "app/LiveKit/Image/JXEmptyFilter.h"
#include "app/LiveKit/JXLiveSession.h"
#include "app/LiveKit/Publish/JXStreamRTMPSocket.h"
#include "platform/device/Machine.h"
#include "platform/media/PacedThread.h"
#include "platform/storage/Settings.h"
#include "standins/base/ChildProcess.h"
#include "standins/base/Relay.h"
#include "standins/media/RtmpServer.h"
#include "tests/support/KeptSettings.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"
#include "tests/support/media/Clips.h"
#include "tests/support/media/Collected.h"
#include "tests/support/media/Pictures.h"
#include "tests/support/media/Recording.h"
#include "tests/support/media/RtmpWire.h"
#include "tests/support/media/Sounds.h"

namespace kx {
namespace {

using namespace std::literals;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

constexpr int smallQuality = 1;
constexpr int connectedState = static_cast<int>(JXLiveState::connected);
/// A stop hands the end of the live to its publisher and no more: the encoders' last pictures included. One
/// that sent the end itself would wait out the publisher's whole limit for it on a stalled link, and one
/// that waited for the link longer still; the time that the machine takes to run the stop's own steps is
/// far below either.
constexpr auto stopReturnsWithin = JXStreamRTMPSocket::flushLimit / 2;

std::string amfText(const std::string& text) {
    return std::string{'\0', static_cast<char>(text.size())} + text;
}

std::string amfNumber(const std::string& name, double value) {
    std::string field = amfText(name) + '\0';
    for (int shift = 56; shift >= 0; shift -= 8) {
        field += static_cast<char>(std::bit_cast<std::uint64_t>(value) >> shift);
    }
    return field;
}

std::string amfString(const std::string& name, const std::string& value) {
    return amfText(name) + '\x02' + amfText(value);
}

class Ingest : public testing::Test, public JXLiveSessionDelegate {
    /// The sources and the machine's facts that a case chooses are its own: the next case finds the ones
    /// that the process started with.
    test::KeptSettings keptSettings_;
    const platform::DeviceFacts factsBefore_ = platform::machine().facts.get();

protected:
    Ingest() {
        platform::settings().set("capture.camera", test::makeClip({.size = {360, 640}}).string());
        platform::settings().set("capture.microphone", test::makeClip({.extension = "wav"}).string());
    }
    ~Ingest() override { platform::machine().facts.set(factsBefore_); }

    void open(JXLiveVideoConfiguration::Ptr video =
                  JXLiveVideoConfiguration::defaultConfigurationForQuality(smallQuality)) {
        session.emplace(JXLiveAudioConfiguration::defaultConfiguration(), std::move(video));
        session->setDelegate(this);
        session->showDebugInfo = true;
        session->setBeautyFace(false);
        session->setRunning(true);
    }

    void start(const QString& name = "v77") {
        JXLiveStreamInfo stream;
        stream.url = QString("rtmp://127.0.0.1:%1/live/").arg(port) + name;
        session->startLive(stream);
    }

    bool waitForStates(std::size_t count) {
        return test::waitUntil([&] { return states.size() >= count; });
    }

    /// Until so many more pictures have been sent. Each second's report counts those of its window.
    bool send(std::int64_t pictures) {
        const std::int64_t goal = picturesSent + pictures;
        return test::waitUntil([&] { return picturesSent >= goal; }, 120s);
    }

    test::Recording stop() {
        session->stopLive();
        EXPECT_TRUE(test::waitUntil([&] { return !server.publishes().back().recording.empty(); }));
        return test::Recording(server.publishes().back().recording);
    }

    /// Left alone, a stalled link would give up only at its time-out of 5 s.
    void expectStopBreaksTheLinkOff(std::chrono::milliseconds within = 4s) {
        const auto asked = std::chrono::steady_clock::now();
        session->stopLive();
        EXPECT_LT(std::chrono::steady_clock::now() - asked, stopReturnsWithin);
        EXPECT_TRUE(test::waitUntil([&] { return session->state() == JXLiveState::stopped; }));
        EXPECT_LT(std::chrono::steady_clock::now() - asked, within);
    }

    void liveSessionLiveStateDidChange(JXLiveSession&, JXLiveState state) override {
        states.push_back(static_cast<int>(state));
        stateTimesMs.push_back(platform::clock::nowMs());
    }
    void liveSessionErrorCode(JXLiveSession&, JXLiveErrorCode code) override {
        errors.push_back(static_cast<int>(code));
    }
    void liveSessionDebugInfo(JXLiveSession&, const JXLiveDebug& info) override {
        picturesSent += info.currentCapturedVideoCount;
        soundSent += info.currentCapturedAudioCount;
    }

    standins::RtmpServer server{{.folder = test::scratchFolder()}};
    standins::Relay relay{server.port()};
    int port = relay.port();
    std::vector<int> states;
    std::vector<std::int64_t> stateTimesMs;
    std::vector<int> errors;
    std::int64_t picturesSent = 0;
    std::int64_t soundSent = 0;
    std::optional<JXLiveSession> session;
};

/// Pushes sound, and pictures with it, in real time: quiet blocks and dark pictures, up to a loud last block
/// and a bright last picture, so that the end of the recording tells whether the end of the live arrived.
/// Each goes with the moment that it is due at, as a source hands over what it recorded: a late wake-up of
/// this thread delays a block, and moves none.
struct PushedEnd {
    static constexpr int blockFrames = 1024;
    static constexpr int sampleRate = 44100;
    static constexpr int picturesPerSecond = 24;
    static constexpr double quietLevel = 800;
    static constexpr double loudLevel = 12000;
    static constexpr int darkLevel = 40;
    static constexpr int brightLevel = 128;

    static double blockSeconds() { return static_cast<double>(blockFrames) / sampleRate; }

    static void push(JXLiveSession& session, int blocks, bool withPictures, platform::Size size) {
        const platform::AudioFormat format{sampleRate, 2};
        const auto quiet = test::makeTone(format, 1000, blockSeconds(), quietLevel);
        const auto loud = test::makeTone(format, 1000, blockSeconds(), loudLevel);
        const auto dark = test::makePicture(size, {darkLevel, darkLevel, darkLevel});
        const auto bright = test::makePicture(size, {230, 230, 230});
        const auto begun = platform::MediaClock::now();
        const auto blockAt = [&](int index) {
            return begun + platform::durationOf(index * blockFrames, sampleRate);
        };
        // Picture p is due at p / picturesPerSecond, and goes with the first block that is not earlier.
        const auto isDue = [](int picture, int index) {
            return picture * sampleRate <= index * blockFrames * picturesPerSecond;
        };
        const int lastPicture = (blocks - 1) * blockFrames * picturesPerSecond / sampleRate;
        int picture = 0;
        for (int index = 0; index < blocks; ++index) {
            std::this_thread::sleep_until(blockAt(index));
            session.pushAudio(index == blocks - 1 ? loud : quiet, blockAt(index));
            for (; withPictures && picture <= lastPicture && isDue(picture, index); ++picture) {
                session.pushVideo(picture == lastPicture ? bright : dark,
                                  begun + platform::durationOf(picture, picturesPerSecond));
            }
        }
    }
};

/// Consecutive sound packets lie one block apart: none was lost on the way.
void expectEveryBlock(const std::vector<test::Recording::Packet>& sound) {
    for (std::size_t index = 1; index < sound.size(); ++index) {
        ASSERT_LT(sound[index].seconds - sound[index - 1].seconds, 1.5 * PushedEnd::blockSeconds()) << index;
    }
}

TEST_F(Ingest, GetsTheEndOfEachLiveUpToItsLastBlockAndPicture) {
    constexpr int blocks = 100;
    for (const bool withPictures : {false, true}) {
        SCOPED_TRACE(withPictures ? "camera" : "audio only");
        const auto video = JXLiveVideoConfiguration::defaultConfigurationForQuality(smallQuality);
        using namespace JXCaptureType;
        session.emplace(JXLiveAudioConfiguration::defaultConfiguration(), video,
                        pushedAudio | (withPictures ? pushedVideo : 0U));
        session->setDelegate(this);
        session->showDebugInfo = true;
        // The second live of the session ends as whole as the first.
        for (const char* name : {"first", "second"}) {
            SCOPED_TRACE(name);
            states.clear();
            start(name);
            // The last live's end may be reported after the clear: only this one's connection lets the
            // sound through, and a block pushed before it is lost.
            ASSERT_TRUE(test::waitUntil([&] { return std::ranges::count(states, connectedState) > 0; }));
            PushedEnd::push(*session, blocks, withPictures, video->videoSize());
            const test::Recording recording = stop();
            ASSERT_EQ(server.publishes().back().name, name);

            const auto& sound = recording.audio.packets;
            ASSERT_GE(sound.size(), 2U);
            if (!withPictures) {
                // The encoder's silent lead-in, then every block.
                EXPECT_EQ(sound.size(), blocks + 1U);
                EXPECT_NEAR(sound.back().seconds - sound[1].seconds, (blocks - 1) * PushedEnd::blockSeconds(),
                            0.03);
            }
            expectEveryBlock(sound);
            const std::vector<std::int16_t> samples = recording.sound();
            ASSERT_GT(samples.size(), 3U * PushedEnd::blockFrames);
            const std::span<const std::int16_t> all = samples;
            const double lastBlock = test::loudness(all.last(PushedEnd::blockFrames / 2));
            const double blockBefore = test::loudness(
                all.subspan(all.size() - 2 * PushedEnd::blockFrames, PushedEnd::blockFrames / 2));
            EXPECT_GT(lastBlock, 4 * blockBefore);
            if (withPictures) {
                const std::vector<int> levels = recording.brightnesses();
                ASSERT_GE(levels.size(), 2U);
                EXPECT_GT(levels.back(), PushedEnd::brightLevel);
                EXPECT_LT(levels[levels.size() - 2], PushedEnd::brightLevel);
                EXPECT_NEAR(recording.video.packets.back().seconds, sound.back().seconds,
                            1.0 / PushedEnd::picturesPerSecond);
            }
            EXPECT_EQ(recording.decodeErrors(), "");
        }
    }
}

TEST_F(Ingest, GetsMetadataHeadersAndAStreamThatDecodes) {
    const auto video = JXLiveVideoConfiguration::defaultConfigurationForQuality(
        4, platform::VideoOrientation::landscapeRight);
    video->videoMaxKeyframeInterval = 72;
    open(video);
    start();
    ASSERT_TRUE(send(240));
    EXPECT_THAT(states, ElementsAre(1, 2));
    const test::Recording recording = stop();

    const std::string metaData =
        '\x02' + amfText("@setDataFrame") + '\x02' + amfText("onMetaData") + '\x03' +
        amfNumber("duration", 0) + amfNumber("fileSize", 0) + amfNumber("width", 960) +
        amfNumber("height", 540) + amfString("videocodecid", "avc1") + amfNumber("videodatarate", 800) +
        amfNumber("framerate", 24) + amfString("audiocodecid", "mp4a") + amfNumber("audiodatarate", 128000) +
        amfNumber("audiosamplerate", 44100) + amfNumber("audiosamplesize", 16) + amfText("stereo") +
        "\x01\x01" + amfString("encoder", "KXAnchorTool For iOS (v1.8.8)") + amfNumber("emlogo", 1) +
        "\0\0\x09"s;
    const std::string wire = relay.sentByClient(0);
    EXPECT_EQ(test::metaDataIn(wire, metaData.size()), metaData);
    std::size_t at = wire.find("@setDataFrame");
    for (const auto message : {"\x01\0\0\0\0\0\0\x10\0"sv,        // Chunk size 4096.
                               "\0\x03\0\0\0\x01\0\0\x03\xE8"sv,  // Buffer length 1000 for stream 1.
                               "\x17\0\0\0\0\x01\x4D"sv}) {
        at = wire.find(message, at);
        ASSERT_NE(at, std::string::npos) << testing::PrintToString(message);
    }
    EXPECT_THAT(wire, HasSubstr("\xAF\0\x12\x10"s));

    EXPECT_EQ(recording.decodeErrors(), "");
    EXPECT_EQ(recording.video.profile, "Main");
    EXPECT_EQ(recording.size, (platform::Size{960, 540}));
    const auto& pictures = recording.video.packets;
    ASSERT_GT(pictures.size(), 144U);
    EXPECT_TRUE(pictures.front().isKeyFrame);
    EXPECT_EQ(pictures.front().seconds, 0);
    EXPECT_TRUE(std::ranges::is_sorted(pictures, {}, &test::Recording::Packet::seconds));
    // A key frame every 72 pictures, which take 3 s. A busy machine may drop pictures: before the encoder,
    // which then takes longer for its 72, or from the queue of those waiting for the link, which leaves fewer
    // between two key frames. Neither brings two key frames closer in time, nor further apart in pictures.
    // Each picture has the time at which the clip showed it, which is up to one of its frames earlier.
    // The live's first key picture is asked for once the sound has come, off the encoder's rhythm, so the
    // first interval may hold fewer pictures: only the count bounds it.
    constexpr int picturesPerKeyFrame = 72;
    constexpr double keyFrameSeconds = 3;
    constexpr double pictureSeconds = 1.0 / 24;
    std::vector<std::size_t> keyFrames;
    for (std::size_t index = 0; index < pictures.size(); ++index) {
        if (pictures[index].isKeyFrame) {
            keyFrames.push_back(index);
        }
    }
    ASSERT_GE(keyFrames.size(), 3U) << session->debugInfo().dropFrame << " frames dropped";
    for (std::size_t key = 1; key < keyFrames.size(); ++key) {
        SCOPED_TRACE(key);
        EXPECT_LE(keyFrames[key] - keyFrames[key - 1], picturesPerKeyFrame);
        if (key > 1) {
            EXPECT_GT(pictures[keyFrames[key]].seconds - pictures[keyFrames[key - 1]].seconds,
                      keyFrameSeconds - pictureSeconds);
        }
    }
    EXPECT_NEAR(recording.audio.packetsPerSecond(), 43, 4);
    expectEveryBlock(recording.audio.packets);
    EXPECT_GT(test::toneShare(recording.sound(), {44100, 1}, 1000), 0.8);
}

/// When each flash of the picture and each beep of the sound begin, in seconds of the recording.
struct Onsets {
    explicit Onsets(const test::Recording& recording) {
        const std::vector<int> levels = recording.brightnesses();
        const auto& pictures = recording.video.packets;
        for (std::size_t index = 1; index < std::min(levels.size(), pictures.size()); ++index) {
            if (levels[index] > brightLevel && levels[index - 1] < brightLevel) {
                flashes.push_back(pictures[index].seconds);
            }
        }
        const std::vector<std::int16_t> sound = recording.sound();
        const double soundStart = recording.audio.packets.at(0).seconds;
        std::size_t lastLoud = 0;
        for (std::size_t index = 0; index < sound.size(); ++index) {
            if (std::abs(sound[index]) < loudSample) {
                continue;
            }
            if (index > 0 && (lastLoud == 0 || index - lastLoud > quietSamples)) {
                beeps.push_back(soundStart + static_cast<double>(index) / sampleRate);
            }
            lastLoud = index;
        }
    }

    /// From each flash to the beep nearest to it.
    std::vector<double> offsets() const {
        std::vector<double> result;
        for (const double flash : flashes) {
            const auto nearest =
                std::ranges::min_element(beeps, {}, [&](double beep) { return std::abs(beep - flash); });
            if (nearest != beeps.end()) {
                result.push_back(flash - *nearest);
            }
        }
        return result;
    }

    static constexpr int brightLevel = 128;
    static constexpr int loudSample = 3000;
    static constexpr int sampleRate = 44100;
    static constexpr std::size_t quietSamples = sampleRate / 2;
    std::vector<double> flashes;
    std::vector<double> beeps;
};

TEST_F(Ingest, StartsWithPictureAndSoundTogetherAndKeepsEachFlashWithItsBeep) {
    const auto clip = test::makeClip({.picture = test::Clip::Picture::flashes,
                                      .size = {360, 640},
                                      .frameRate = 24,
                                      .sound = test::Clip::Sound::beeps,
                                      .seconds = 3});
    platform::settings().set("capture.camera", clip.string());
    platform::settings().set("capture.microphone", clip.string());
    // Should the start miss a key frame, the next would be 3 s away.
    const auto video = JXLiveVideoConfiguration::defaultConfigurationForQuality(smallQuality);
    video->videoMaxKeyframeInterval = 72;
    open(video);
    start();
    ASSERT_TRUE(send(144));
    const test::Recording recording = stop();

    ASSERT_FALSE(recording.video.packets.empty());
    ASSERT_FALSE(recording.audio.packets.empty());
    EXPECT_TRUE(recording.video.packets.front().isKeyFrame);
    EXPECT_NEAR(recording.video.packets.front().seconds, recording.audio.packets.front().seconds, 0.1);
    // Pictures bunched at the start once had times closer than a picture's length.
    const standins::ProgramResult decoded =
        standins::runProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", recording.file, "-f", "null", "-"});
    EXPECT_EQ(decoded.status, 0);
    EXPECT_EQ(decoded.errors, "");

    const Onsets onsets(recording);
    std::vector<double> offsets = onsets.offsets();
    ASSERT_GE(offsets.size(), 4U) << testing::PrintToString(onsets.flashes);
    for (const double offset : offsets) {
        EXPECT_LE(std::abs(offset), 1.0 / 24) << testing::PrintToString(offsets);
    }
    std::ranges::sort(offsets);
    RecordProperty("medianFlashAfterBeepMs",
                   static_cast<int>(std::lround(offsets[offsets.size() / 2] * 1000)));
}

TEST_F(Ingest, KeepsGettingSoundFramesWhileMuted) {
    open();
    session->setMuted(true);
    start();
    ASSERT_TRUE(send(24));
    const test::Recording recording = stop();
    EXPECT_GT(recording.audio.packets.size(), 20U);
    EXPECT_LT(test::loudness(recording.sound()), 1);
}

// A live without its camera or microphone still reaches a player, with both streams from the start.
TEST_F(Ingest, GetsSilenceOrABlackPictureInPlaceOfASourceThatIsSwitchedOff) {
    constexpr int blackest = 2;
    constexpr double quietest = 1;
    const struct {
        bool cameraOff;
        bool microphoneOff;
    } cases[] = {{true, false}, {false, true}, {true, true}};
    for (const auto& [cameraOff, microphoneOff] : cases) {
        SCOPED_TRACE(std::string(cameraOff ? "camera" : "") + (microphoneOff ? " microphone" : "") + " off");
        if (cameraOff) {
            platform::settings().set("capture.camera", "none");
        }
        if (microphoneOff) {
            platform::settings().set("capture.microphone", "none");
        }
        test::Collected<QString> console;
        const platform::Subscription watching = watchConsole([&](const QString& line) { console.add(line); });
        const auto video = JXLiveVideoConfiguration::defaultConfigurationForQuality(smallQuality);
        open(video);
        const auto started = std::chrono::steady_clock::now();
        start();
        ASSERT_TRUE(send(48));
        const test::Recording recording = stop();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
        session.reset();

        EXPECT_EQ(recording.decodeErrors(), "");
        EXPECT_EQ(recording.video.codec, "h264");
        EXPECT_EQ(recording.audio.codec, "aac");
        EXPECT_EQ(recording.size, video->videoSize());
        ASSERT_FALSE(recording.video.packets.empty());
        ASSERT_FALSE(recording.audio.packets.empty());
        EXPECT_TRUE(recording.video.packets.front().isKeyFrame);
        EXPECT_NEAR(recording.video.packets.front().seconds, recording.audio.packets.front().seconds, 0.1);
        EXPECT_NEAR(recording.audio.packetsPerSecond(), 43, 4);
        // The stand-ins run in real time, at the live's rate: no more pictures nor sound than the wall clock
        // has had time for.
        EXPECT_NEAR(recording.video.packetsPerSecond(), video->videoFrameRate, video->videoFrameRate / 4.0);
        EXPECT_LT(recording.video.seconds(), elapsed.count());
        EXPECT_LT(recording.audio.seconds(), elapsed.count());
        expectEveryBlock(recording.audio.packets);
        const std::vector<int> levels = recording.brightnesses();
        ASSERT_GT(levels.size(), 24U);
        EXPECT_EQ(std::ranges::all_of(levels, [](int level) { return level <= blackest; }), cameraOff);
        EXPECT_EQ(test::loudness(recording.sound()) < quietest, microphoneOff);

        const std::vector<QString> lines = console.all();
        const auto said = [&](const QString& text) {
            return std::ranges::count_if(lines, [&](const QString& line) { return line.contains(text); });
        };
        EXPECT_EQ(said("The camera is switched off by the setting capture.camera; the live shows a black "
                       "picture in its place"),
                  cameraOff ? 1 : 0);
        EXPECT_EQ(said("The microphone is switched off by the setting capture.microphone; the live sends "
                       "silence in its place"),
                  microphoneOff ? 1 : 0);
        EXPECT_EQ(said("Cannot use"), 0);
        platform::settings().set("capture.camera", test::makeClip({.size = {360, 640}}).string());
        platform::settings().set("capture.microphone", test::makeClip({.extension = "wav"}).string());
    }
}

TEST_F(Ingest, GetsAMirroredPictureWithoutThePreviewsWatermark) {
    constexpr test::Colour yellow{255, 255, 0};
    const auto preview = std::make_shared<platform::ViewHandle>();
    open();
    session->setPreView(preview);
    session->setWarterMarkView(JXWatermark{test::makePicture({8, 8}, yellow), {0, 0, 36, 64}});
    start();
    ASSERT_TRUE(send(12));

    const platform::PixelBufferPtr shown = preview->content().picture;
    const platform::PixelBufferPtr received = stop().picture(5);
    ASSERT_TRUE(shown && received);
    EXPECT_EQ(test::quadrantsOf(*shown), "GRWB");
    EXPECT_EQ(test::quadrantsOf(*received), "GRWB");
    EXPECT_LT(test::colourAt(*shown, 0.05, 0.05).distanceTo(yellow), 8);
    EXPECT_LT(test::colourAt(*received, 0.05, 0.05).distanceTo({0, 255, 0}), 24);
}

TEST_F(Ingest, GetsTheBrightnessThatWasSetBeforeAnEffectChange) {
    const std::filesystem::path grey = test::scratchFolder() / "grey.mp4";
    test::runFfmpeg({"-f", "lavfi", "-i", "color=gray:s=360x640:d=1", grey});
    platform::settings().set("capture.camera", grey.string());
    open();
    session->setBeautyFace(true);
    const auto receivedBrightness = [&] {
        start();
        EXPECT_TRUE(send(12));
        const test::Recording recording = stop();
        const platform::PixelBufferPtr picture =
            recording.video.packets.size() > 5 ? recording.picture(5) : nullptr;
        if (!picture) {
            ADD_FAILURE() << "the recording holds " << recording.video.packets.size() << " pictures and "
                          << recording.audio.packets.size() << " sound packets";
            return -1000;
        }
        return test::colourAt(*picture, 0.5, 0.5).green;
    };
    const int neutral = receivedBrightness();
    session->setBrightLevel(1);
    session->setEffectFilter(std::make_shared<JXEmptyFilter>());
    EXPECT_NEAR(receivedBrightness() - neutral, 64, 4);
}

TEST_F(Ingest, GetsTheStreamAgainAfterTheLinkBreaks) {
    open();
    start();
    ASSERT_TRUE(send(48));
    relay.cut();
    ASSERT_TRUE(waitForStates(4));
    EXPECT_THAT(states, ElementsAre(1, 2, 5, 2));
    ASSERT_TRUE(send(72));
    const test::Recording recording = stop();

    const std::string wire = relay.sentByClient(1);
    EXPECT_THAT(wire, HasSubstr("onMetaData"));
    EXPECT_THAT(wire, HasSubstr("\xAF\0\x12\x10"s));
    const std::size_t header = wire.find("\x17\0\0\0\0\x01\x4D"sv);
    ASSERT_NE(header, std::string::npos);
    // The recording restarts its clock, so the stream's time is read from a key picture's chunk header.
    const std::size_t picture = wire.find("\x09\x01\0\0\0\x17\x01\0\0\0"sv, header);
    ASSERT_NE(picture, std::string::npos);
    const auto byte = [&](std::size_t back) { return static_cast<unsigned char>(wire[picture - back]); };
    EXPECT_GT(byte(6) << 16 | byte(5) << 8 | byte(4), 1900);
    EXPECT_EQ(test::quadrantsOf(*recording.picture(0)), "GRWB");

    // A viewer who joins the new publish sees its picture from its first sound on.
    ASSERT_FALSE(recording.video.packets.empty() || recording.audio.packets.empty());
    const test::Recording::Packet& firstPicture = recording.video.packets.front();
    EXPECT_TRUE(firstPicture.isKeyFrame);
    EXPECT_LE(firstPicture.seconds, recording.audio.packets.front().seconds);
    EXPECT_NEAR(firstPicture.seconds, recording.audio.packets.front().seconds, 0.1);
    EXPECT_EQ(recording.decodeErrors(), "");
}

TEST_F(Ingest, KeepsTheSoundOfALiveInTheBackgroundAfterTheLinkBreaks) {
    open();
    start();
    ASSERT_TRUE(send(24));
    platform::machine().applicationState.set(platform::ApplicationState::background);
    relay.cut();
    ASSERT_TRUE(waitForStates(4));
    const std::int64_t soundBefore = soundSent;
    ASSERT_TRUE(test::waitUntil([&] { return soundSent >= soundBefore + 86; }));
    const test::Recording recording = stop();
    EXPECT_GT(recording.audio.seconds(), 1.5);
    EXPECT_EQ(recording.decodeErrors(), "");
}

/// Hands a picture in at each of its frame slots, with the moment of the slot, but each later than that by a
/// delay as those measured on a screen grab's way to the session: mostly a few milliseconds, now and then
/// near half a frame.
class LatePictures {
public:
    static constexpr int frameRate = 30;

    explicit LatePictures(JXLiveSession& session)
        : thread_([&session](const std::stop_token& stop) {
              constexpr std::array delaysMs{3, 17, 4, 3, 21, 5, 3, 12, 16, 3, 8};
              const platform::PixelBufferPtr picture = test::makeQuadrants({320, 320});
              const auto start = platform::MediaClock::now();
              for (std::size_t slot = 0; !stop.stop_requested(); ++slot) {
                  const auto taken = start + platform::durationOf(static_cast<std::int64_t>(slot), frameRate);
                  std::this_thread::sleep_until(taken +
                                                std::chrono::milliseconds(delaysMs[slot % delaysMs.size()]));
                  session.pushVideo(picture, taken);
              }
          }) {}

private:
    std::jthread thread_;
};

// Stamped when they arrive, the pictures of such a source fall now and then into one slot of the frame rate
// that a viewer's player counts in, from the first picture of the publish on.
TEST_F(Ingest, StampsPushedPicturesWithTheMomentTheyWereTakenAcrossAReconnect) {
    auto video = std::make_shared<JXLiveVideoConfiguration>();
    video->setVideoSize({320, 320});
    video->videoFrameRate = LatePictures::frameRate;
    video->videoMaxKeyframeInterval = 2 * LatePictures::frameRate;
    video->videoBitRate = 500'000;
    session.emplace(JXLiveAudioConfiguration::defaultConfiguration(), video,
                    JXCaptureType::microphone | JXCaptureType::pushedVideo);
    session->setDelegate(this);
    session->showDebugInfo = true;
    session->reconnectInterval = 1s;
    session->setRunning(true);
    start();
    std::optional<LatePictures> pictures(std::in_place, *session);
    ASSERT_TRUE(send(45));
    relay.cut();
    ASSERT_TRUE(waitForStates(4));
    ASSERT_TRUE(send(60));
    pictures.reset();
    const test::Recording recording = stop();

    const auto& packets = recording.video.packets;
    ASSERT_GT(packets.size(), 45U);
    constexpr double frameMs = 1000.0 / LatePictures::frameRate;
    std::vector<std::size_t> offTheRhythm;
    for (std::size_t index = 1; index < packets.size(); ++index) {
        const double apartMs = (packets[index].seconds - packets[index - 1].seconds) * 1000;
        const double frames = std::max(1.0, std::round(apartMs / frameMs));
        if (std::abs(apartMs - frames * frameMs) > 1.5) {
            offTheRhythm.push_back(index);
        }
    }
    EXPECT_THAT(offTheRhythm, testing::IsEmpty());
    const standins::ProgramResult player = standins::runProgram(
        {"ffmpeg", "-nostdin", "-v", "error", "-i", recording.file.string(), "-f", "null", "-"});
    EXPECT_EQ(player.errors, "");
}

TEST_F(Ingest, IsGivenUpAfterFiveRetriesThreeSecondsApart) {
    port = standins::Relay(server.port()).port();  // Closed again at once.
    open();
    session->setRunning(false);
    const test::FrozenClock frozen;
    const std::int64_t startMs = platform::clock::nowMs();
    start();
    ASSERT_TRUE(test::waitUntil([&] {
        test::advance(50ms);
        return !errors.empty();
    }));
    ASSERT_THAT(states, ElementsAre(1, 5, 5, 5, 5, 5, 4));
    EXPECT_THAT(errors, ElementsAre(205));
    // The clock moves on while an attempt fails, so a busy machine makes some of the gaps longer.
    std::int64_t shortestGapMs = INT64_MAX;
    for (int retry = 1; retry <= 5; ++retry) {
        EXPECT_GE(stateTimesMs[retry] - startMs, retry * 3000);
        shortestGapMs = std::min(shortestGapMs, stateTimesMs[retry] - stateTimesMs[retry - 1]);
    }
    EXPECT_LT(shortestGapMs, 4000);
}

TEST_F(Ingest, IsNotReachedByAnAddressThatHoldsLibraryOptions) {
    open();
    session->reconnectCount = 1;
    start("v77 playpath=other");
    ASSERT_TRUE(test::waitUntil([&] {
        test::advance(500ms);
        return !errors.empty();
    }));
    EXPECT_EQ(relay.connectionCount(), 0U);
}

TEST_F(Ingest, CanStallWithoutHoldingUpAStop) {
    relay.setStalled(true);
    open();
    start();
    ASSERT_TRUE(test::waitUntil([&] { return relay.connectionCount() == 1; }));
    expectStopBreaksTheLinkOff();
    EXPECT_THAT(states, ElementsAre(1, 3));
}

/// A link so slow that frames wait for it, and then one that no longer reads, so that a stop has the end of
/// the live to send and cannot.
void makeAStopWaitForTheLink(JXLiveSession& session, standins::Relay& relay) {
    relay.setBytesPerSecond(60'000);
    ASSERT_TRUE(test::waitUntil([&] { return session.debugInfo().dropFrame > 0; }, 120s));
    relay.setStalled(true);
}

JXLiveVideoConfiguration::Ptr heavyVideo() {
    const auto video = JXLiveVideoConfiguration::defaultConfigurationForQuality(smallQuality);
    video->videoBitRate = 8'000'000;
    return video;
}

// Its publisher goes on sending the end of the live for its limit, without the session that it reports to.
TEST_F(Ingest, EndsASessionAtOnceWhileItsStoppedLiveWaitsForTheLink) {
    platform::settings().set("capture.camera",
                             test::makeClip({.picture = test::Clip::Picture::moving}).string());
    open(heavyVideo());
    start();
    ASSERT_TRUE(waitForStates(2));
    makeAStopWaitForTheLink(*session, relay);
    session->setRunning(false);
    const auto asked = std::chrono::steady_clock::now();
    session->stopLive();
    session.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, stopReturnsWithin);
    std::this_thread::sleep_for(JXStreamRTMPSocket::predecessorWaitLimit);
    EXPECT_THAT(states, ElementsAre(1, 2));
}

// The first connection of a publisher waits for the one before it to let go, and no longer than its limit
// for one that never does.
TEST_F(Ingest, ConnectsOnceThePublisherBeforeLetsGoOrItsWaitRunsOut) {
    struct Connected final : JXStreamSocketDelegate {
        void socketStatus(JXStreamSocket&, JXLiveState status) override {
            if (status == JXLiveState::connected) {
                at.set_value(std::chrono::steady_clock::now());
            }
        }
        std::promise<std::chrono::steady_clock::time_point> at;
    };
    constexpr auto letsGoAfter = 300ms;
    constexpr auto slack = 1500ms;
    for (const bool letsGo : {true, false}) {
        SCOPED_TRACE(letsGo ? "the one before lets go" : "the one before never lets go");
        JXLiveStreamInfo stream;
        stream.url = QString("rtmp://127.0.0.1:%1/live/wait").arg(server.port()) + (letsGo ? "1" : "2");
        Connected connected;  // Outlives the publisher, whose stop still reports.
        auto connectedAt = connected.at.get_future();
        JXStreamRTMPSocket socket(stream);
        const auto closed = std::make_shared<platform::Outcome<>>();
        socket.setDelegate(&connected);
        socket.followAfter(closed);
        const auto started = std::chrono::steady_clock::now();
        socket.start();
        const auto expected = letsGo ? letsGoAfter : JXStreamRTMPSocket::predecessorWaitLimit;
        if (letsGo) {
            std::this_thread::sleep_for(letsGoAfter);
            closed->set();
        }
        ASSERT_EQ(connectedAt.wait_for(expected + slack), std::future_status::ready);
        const auto waited = connectedAt.get() - started;
        EXPECT_GE(waited, expected);
        EXPECT_LT(waited, expected + slack);
        socket.stop();
    }
}

TEST_F(Ingest, CostsFramesAndNotMemoryWhenItIsSlow) {
    platform::settings().set("capture.camera",
                             test::makeClip({.picture = test::Clip::Picture::moving}).string());
    open(heavyVideo());
    start();
    makeAStopWaitForTheLink(*session, relay);
    EXPECT_LE(session->debugInfo().unSendCount, 50);

    // The stop gives the ingest that no longer reads a short while to take the end of the live, no more.
    expectStopBreaksTheLinkOff(JXStreamRTMPSocket::flushLimit + 500ms);
}

TEST_F(Ingest, GetsEachLiveOfAnOldSystemFromTheLegacyEncoder) {
    platform::DeviceFacts facts = platform::machine().facts.get();
    facts.systemVersion = "7.1.2";
    platform::machine().facts.set(facts);
    open();
    for (const char* name : {"first", "second"}) {
        start(name);
        ASSERT_TRUE(send(12));
        const test::Recording recording = stop();
        EXPECT_EQ(server.publishes().back().name, name);
        EXPECT_EQ(recording.video.profile, "Constrained Baseline");
        EXPECT_EQ(recording.decodeErrors(), "");
        // The session asks this encoder for the key frame too, so the live starts with its sound.
        ASSERT_FALSE(recording.video.packets.empty() || recording.audio.packets.empty());
        EXPECT_NEAR(recording.video.packets.front().seconds, recording.audio.packets.front().seconds, 0.1);
    }
    // The last state reaches the main thread after the publish has ended.
    EXPECT_TRUE(test::waitUntil([&] { return states.size() >= 6; }));
    EXPECT_THAT(states, ElementsAre(1, 2, 3, 1, 2, 3));
}

TEST_F(Ingest, MakesAnAdaptiveBitrateDeclineToItsMinimum) {
    test::Collected<QString> changes;
    const auto watcher = watchConsole([&](const QString& line) {
        if (line.contains("bitrate")) {
            changes.add(line);
        }
    });
    open(JXLiveVideoConfiguration::defaultConfigurationForQuality(2));
    session->adaptiveBitrate = true;
    start();
    ASSERT_TRUE(test::waitUntil([&] {
        test::advance(5s);
        return changes.size() >= 2;
    }));
    test::advance(60s);
    EXPECT_THAT(changes.all(), ElementsAre("Decline bitrate 700000", "Decline bitrate 600000"));
}

}  // namespace
}  // namespace kx
