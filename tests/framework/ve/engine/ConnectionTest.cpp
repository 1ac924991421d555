// The engine's connections against nginx and ffmpeg.

#include <gmock/gmock.h>

#include "framework/ve/engine/streams/PlayedStream.h"
#include "framework/ve/engine/streams/PublishedStream.h"
#include "framework/ve/engine/transport/RtmpPublisher.h"
#include "standins/base/ChildProcess.h"
#include "standins/base/Relay.h"
#include "standins/media/HostileRtmp.h"
#include "standins/media/HttpFlvServer.h"
#include "standins/media/RtmpServer.h"
#include "tests/support/Sandbox.h"
#include "tests/support/media/Clips.h"
#include "tests/support/media/Collected.h"
#include "tests/support/media/Recording.h"
#include "tests/support/media/Sounds.h"

namespace AVE {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

// Stands for the start in the same list as the end details, so that one comparison checks both
// what happened and in which order.
constexpr auto started = PublishEndDetail::noError;

std::string onPort(int port, const std::string& path) {
    return "rtmp://127.0.0.1:" + std::to_string(port) + path;
}

struct Publisher {
    explicit Publisher(const std::string& url, const std::string& ip = "", LinkTimeouts timeouts = {},
                       std::shared_ptr<const platform::Outcome<>> predecessorEnded = {})
        : connection(MediaUrl::parse(url).value(), ip,
                     {[this] { outcomes.add(started); }, [this](auto detail) { outcomes.add(detail); },
                      [](const auto&) {}},
                     timeouts, std::move(predecessorEnded)) {}

    // Returns everything reported so far, which may be more than `count`; an exact match on the
    // result then also catches surplus reports. Running out of patience fails the test but still
    // returns the list.
    std::vector<PublishEndDetail> await(std::size_t count) {
        EXPECT_TRUE(outcomes.waitFor(count));
        return outcomes.all();
    }

    // Declared before the connection, whose callbacks write to it, so that it is built first and
    // destroyed last.
    test::Collected<PublishEndDetail> outcomes;
    RtmpPublisher connection;
};

// Plays a stream as the engine would: a timer takes the place of the loudspeaker and pulls one
// block per period, while events and video units arrive through callbacks. The tests wait on the
// three lists.
struct Player {
    explicit Player(const std::string& url)
        : stream(MediaUrl::parse(url).value(), "",
                 {.playing = [this] { events.add("playing"); },
                  .broken = [this] { events.add("broken"); },
                  .redirected = [this](const std::string& target) { events.add(target); },
                  .streamBegan = [] {},
                  .streamEnded = [this] { events.add("ended"); }},
                 {.OnBuffer = [this](CMemDataBlock& block) { units.add(std::string(block.bytes())); }}),
          speaker("speaker", blockDuration, [this] {
              Samples block(blockSamples(playoutFormat));
              stream.MixSound(block);
              // Silent blocks are dropped, so the size of `sound` counts audible samples only and
              // waiting for it means waiting for real sound.
              if (soundLevel(block) > 1) {
                  sound.addAll(block);
              }
          }) {
        // Started last, when the stream and the lists that the timer's callback uses all exist.
        speaker.Start();
    }

    void expectTone() {
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(waitFor(sound, 25 * blockSamples(playoutFormat))) << "sound: " << eventsSoFar();
        EXPECT_GT(test::toneShare(sound.all(), playoutFormat, 1000), 0.7);
        EXPECT_EQ(events.all().at(0), "playing");
    }

    void expectPictures() {
        ASSERT_TRUE(waitFor(units, 10)) << "pictures: " << eventsSoFar();
        // The explicit length of 5 is needed because the literal contains zero bytes, at which a
        // plain C string would end.
        EXPECT_EQ(units.all()[0].substr(0, 5), std::string("\0\0\0\1\x67", 5))
            << "the first unit starts with its SPS";
    }

    /// Gives up at once if the stream breaks, rather than at the end of the patience.
    template <typename T>
    bool waitFor(const test::Collected<T>& items, std::size_t count) const {
        const auto done = [&] { return items.size() >= count; };
        (void)test::waitUntil([&] { return done() || std::ranges::count(events.all(), "broken") > 0; });
        // Asked again after the wait, so items that came in before the break still count as
        // success.
        return done();
    }

    std::string eventsSoFar() const {
        std::string text = std::to_string(sound.size()) + " samples of sound, " +
                           std::to_string(units.size()) + " video units; the player's events:";
        for (const auto& event : events.all()) {
            text += " " + event;
        }
        return text;
    }

    test::Collected<std::string> events;
    test::Collected<std::string> units;
    test::Collected<std::int16_t> sound;
    PlayedStream stream;
    // Last in the struct and so destroyed first, before the stream that it pulls from and the list
    // that it fills.
    CTimer speaker;
};

class ConnectionTest : public testing::Test {
protected:
    void publishWithFfmpeg(const std::vector<std::string>& codecs = {"-c", "copy"}) {
        // ffmpeg reads at the clip's own speed and loops it without end, so the stream stays live
        // for as long as a test needs.
        std::vector<std::string> arguments = {
            "ffmpeg", "-re", "-stream_loop", "-1", "-i", test::makeClip({.size = {160, 90}, .seconds = 10})};
        arguments.insert(arguments.end(), codecs.begin(), codecs.end());
        arguments.insert(arguments.end(), {"-f", "flv", server.url() + "/s1"});
        ffmpeg.emplace(standins::ChildProcess::Options{arguments});
        // A player that came before the stream is live could find nothing to play, so the helper
        // returns only once the server has it.
        ASSERT_TRUE(test::waitUntil([&] { return server.isLive("s1"); }));
    }

    standins::RtmpServer server{{.folder = test::scratchFolder()}};
    std::optional<standins::ChildProcess> ffmpeg;
};

TEST_F(ConnectionTest, EachFailingStageHasItsOwnDetail) {
    const standins::ClosedPort closed;
    EXPECT_THAT(Publisher(onPort(closed.port(), "/live/s1")).await(1), ElementsAre(PublishEndDetail::server));
    EXPECT_THAT(Publisher(server.url("nowhere") + "/s1").await(1), ElementsAre(PublishEndDetail::app));

    standins::Relay relay(server.port());
    const std::string relayed = onPort(relay.port(), "/live/s1");
    // The client's opening RTMP handshake is 1537 bytes long, so a cut after 100 falls inside it.
    relay.setCutAfterBytes(100);
    EXPECT_THAT(Publisher(relayed).await(1), ElementsAre(PublishEndDetail::handshake));

    // Zero lifts the limit, and the next connection gets through.
    relay.setCutAfterBytes(0);
    Publisher first(relayed);
    ASSERT_THAT(first.await(1), ElementsAre(started));
    // The first publisher still holds the name "s1", so a second one, straight to the server, is
    // refused by name.
    EXPECT_THAT(Publisher(server.url() + "/s1").await(1), ElementsAre(PublishEndDetail::publishBadName));
    relay.cut();
    EXPECT_THAT(first.await(2), ElementsAre(started, PublishEndDetail::serverDisconnect));

    // Connection 1 is that of `first`, since connection 0 was cut in the handshake. Its recorded
    // bytes give the offset at which "createStream" begins, so the next connection passes the
    // connect stage and breaks at this command.
    relay.setCutAfterBytes(relay.sentByClient(1).find("createStream"));
    EXPECT_THAT(Publisher(relayed).await(1), ElementsAre(PublishEndDetail::createStream));
}

TEST_F(ConnectionTest, AGivenAddressIsUsedWhileTheServerSeesTheHost) {
    // The host name is only passed on: the connection goes to the address given beside it, and the
    // server must still see the name in the application's URL. The query belongs to the stream,
    // not to the application.
    const std::string application = "rtmp://media.example:" + std::to_string(server.port()) + "/live";
    Publisher publisher(application + "/s1?token=1", "127.0.0.1");
    ASSERT_THAT(publisher.await(1), ElementsAre(started));
    EXPECT_THAT(server.publishes(),
                ElementsAre(testing::FieldsAre("live", "s1", "token=1", application, true, "", false)));
}

TEST_F(ConnectionTest, ASilentServerEndsInATimeOutOrAStop) {
    standins::Relay relay(server.port());
    const std::string url = onPort(relay.port(), "/live/s1");
    Publisher running(url, "", {.silence = 300ms});
    ASSERT_THAT(running.await(1), ElementsAre(started));
    relay.setStalled(true);
    // Four million bytes are meant to be more than the sockets on the way can buffer, so with the
    // relay stalled the sending stops and the 300 ms of silence run out.
    running.connection.send({MessageType::audio, 0, std::string(4'000'000, '\xAF')});
    EXPECT_THAT(running.await(2), ElementsAre(started, PublishEndDetail::serverDisconnect));
    // The relay is still stalled, so a new connection gets no answer to its handshake.
    EXPECT_THAT(Publisher(url, "", {.setUp = 300ms}).await(1), ElementsAre(PublishEndDetail::handshake));

    const Publisher stopped(url, "", {.setUp = 1h});
    // The third connection is this one, after `running` and the one that timed out. Once it is
    // open, the end of the scope destroys the publisher in the middle of its handshake, which must
    // not take the hour allowed for set-up.
    ASSERT_TRUE(test::waitUntil([&] { return relay.connectionCount() == 3; }));
}

TEST_F(ConnectionTest, TheEndOfAPublishLeavesBeforeTheConnectionCloses) {
    constexpr int blocks = 100;
    constexpr std::size_t blockFrames = platform::AacEncoder::framesPerPacket;
    const Ticks blockTime = std::chrono::duration_cast<Ticks>(
        std::chrono::duration<double>(static_cast<double>(blockFrames) / sendFormat.sampleRate));
    test::Collected<PublishEndDetail> outcomes;
    {
        // The inner scope ends the publish by destroying the stream, right after the last block
        // was handed over.
        PublishedStream stream(
            MediaUrl::parse(server.url() + "/s1").value(), "",
            {[&] { outcomes.add(started); }, [&](auto detail) { outcomes.add(detail); }, [](const auto&) {}},
            {});
        ASSERT_TRUE(outcomes.waitFor(1));
        const Samples block =
            test::makeTone(sendFormat, 1000, static_cast<double>(blockFrames) / sendFormat.sampleRate);
        for (int index = 0; index < blocks; ++index) {
            stream.OnSound(block, index * blockTime);
        }
    }
    // An end that the publisher asked for itself is not reported, so the start stays the only
    // outcome.
    EXPECT_THAT(outcomes.all(), ElementsAre(started));
    ASSERT_TRUE(test::waitUntil([&] { return server.publishes().back().finished; }));
    const test::Recording recording(server.publishes().back().recording);
    // The encoder's silent lead-in, a block early, then every block, the last one too.
    ASSERT_EQ(recording.audio.packets.size(), blocks + 1U);
    // From the first of 101 packets to the last there are 100 block times. The small tolerance
    // covers the rounding of `blockTime` to whole ticks and of the time stamps.
    EXPECT_NEAR(recording.audio.packets.back().seconds - recording.audio.packets.front().seconds,
                blocks * std::chrono::duration<double>(blockTime).count(), 0.002);
    EXPECT_EQ(recording.decodeErrors(), "");
}

TEST_F(ConnectionTest, AServerThatStopsReadingHoldsTheEndOfAPublishOnlyShortly) {
    standins::Relay relay(server.port());
    // On the heap, so that the test chooses the moment of destruction and can time it.
    auto publisher = std::make_unique<Publisher>(onPort(relay.port(), "/live/s1"));
    ASSERT_THAT(publisher->await(1), ElementsAre(started));
    relay.setStalled(true);
    publisher->connection.send({MessageType::audio, 0, std::string(4'000'000, '\xAF')});
    const auto asked = std::chrono::steady_clock::now();
    // Asking for the end does not wait for it: "mt" asks, and goes on answering.
    publisher->connection.finish();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 100ms);
    publisher.reset();
    // Counted from the call of `finish`, not from the destruction, so both together must keep
    // within the limit and its margin.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, RtmpPublisher::finishLimit + 500ms);
}

TEST_F(ConnectionTest, PlaysRtmpThatArrivesInPiecesUntilItIsCut) {
    publishWithFfmpeg();
    standins::Relay relay(server.port());
    // Pieces of 333 bytes follow no boundary of the protocol, so the reader has to put headers and
    // payloads together over several reads.
    relay.setPieceBytes(333);
    Player player(onPort(relay.port(), "/live/s1"));
    player.expectTone();
    player.expectPictures();
    relay.cut();
    ASSERT_TRUE(player.events.waitFor(2));
    EXPECT_THAT(player.events.all(), ElementsAre("playing", "broken"));
}

TEST_F(ConnectionTest, PlaysNellymoser) {
    // Sound only, which is why no pictures are expected below.
    publishWithFfmpeg({"-vn", "-c:a", "nellymoser", "-ar", "16000", "-ac", "1"});
    Player(server.url() + "/s1").expectTone();
}

TEST_F(ConnectionTest, PlaysHttpFlvAndReportsARedirectWithoutFollowingIt) {
    publishWithFfmpeg();
    standins::HttpFlvServer flv(server);
    flv.redirect("/live/moved.flv", "/live/s1.flv");
    // A server must not be able to point the player at a local file: this target has to end as
    // "broken" and not be reported as a redirect.
    flv.redirect("/live/local.flv", "file:///etc/passwd");
    for (const auto& [name, event] : {std::pair<std::string, std::string>{"moved", flv.url() + "/s1.flv"},
                                      {"local", "broken"},
                                      {"unknown", "broken"}}) {
        Player player(flv.url() + "/" + name + ".flv");
        ASSERT_TRUE(player.events.waitFor(1));
        EXPECT_THAT(player.events.all(), ElementsAre(event));
    }
    // One request for each name; had the player followed a redirect itself, there would be more.
    EXPECT_EQ(flv.requests().size(), 3u);

    Player player(flv.url() + "/s1.flv");
    player.expectTone();
    player.expectPictures();
}

// An answer nested 20,000 deep meets the decoder's own bound; a server that drips its handshake, or that
// chatters and never answers, is left at the set-up limit. Each tells the stage that failed.
TEST(HostileServer, IsLeftAtTheStageThatFailsWithinTheSetUpLimit) {
    using Behaviour = standins::HostileRtmp::Behaviour;
    constexpr auto setUp = 2s;
    constexpr auto slack = 2s;
    // The dripping server's interval of 4 s is as long as the limit and slack together, so a
    // client that looks at the clock only when bytes arrive is too late. The chatter comes every
    // 500 ms, so a limit on silence alone would not end that wait; the limit has to cover the
    // whole set-up.
    for (const auto& [behaviour, interval, detail] :
         {std::tuple{Behaviour::deepAnswer, 500ms, PublishEndDetail::app},
          std::tuple{Behaviour::drippedHandshake, 4000ms, PublishEndDetail::handshake},
          std::tuple{Behaviour::chatterWithoutAnswer, 500ms, PublishEndDetail::app}}) {
        SCOPED_TRACE(static_cast<int>(behaviour));
        standins::HostileRtmp server({.behaviour = behaviour, .interval = interval});
        const auto begun = std::chrono::steady_clock::now();
        EXPECT_THAT(Publisher(server.url() + "/s1", "", {.setUp = setUp}).await(1), ElementsAre(detail));
        EXPECT_LT(std::chrono::steady_clock::now() - begun, setUp + slack);
    }
    // The player has to survive the deeply nested answer too, and reports it as a broken stream.
    const standins::HostileRtmp deep({});
    Player player(deep.url() + "/s1");
    ASSERT_TRUE(player.events.waitFor(1));
    EXPECT_THAT(player.events.all(), ElementsAre("broken"));
}

TEST(FileSource, PlaysWaveAndFlvFilesToTheirEnd) {
    // The three players run side by side. The wave file is 22050 Hz mono while `expectTone`
    // measures in the playout format, so the sound has to be converted on the way.
    Player wave(
        "file://" +
        test::makeClip({.picture = test::Clip::Picture::none, .audioFormat = {22050, 1}, .extension = "wav"})
            .string());
    Player silentFilm(
        "file://" +
        test::makeClip({.size = {160, 90}, .sound = test::Clip::Sound::none, .extension = "flv"}).string());
    Player missing("file:///no/such.wav");
    wave.expectTone();
    silentFilm.expectPictures();
    ASSERT_TRUE(wave.events.waitFor(2) && silentFilm.units.waitFor(60) && missing.events.waitFor(1));
    EXPECT_THAT(wave.events.all(), ElementsAre("playing", "ended"));
    EXPECT_THAT(missing.events.all(), ElementsAre("broken"));
}

}  // namespace
}  // namespace AVE
