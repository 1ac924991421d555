/*
 * Runs real ffmpeg publishers and players against the RTMP server and checks how it lists, records
 * and ends their publishes. Each test waits for the server's own account of a publish before it
 * takes the next step, since the programs and the server run side by side. The recordings are then
 * read back with ffprobe, so a file counts only if a player can open it.
 */
#include <gmock/gmock.h>

#include "standins/base/ChildProcess.h"
#include "standins/base/StandinError.h"
#include "standins/base/TcpServer.h"
#include "standins/media/RtmpServer.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

namespace standins {
namespace {

using testing::HasSubstr;
using testing::ThrowsMessage;

// The picture source has no end, so a publisher runs until it is dropped, refused or destroyed. At
// 10 frames a second, a key frame every 5 lets a new player start within about half a second. One
// test inserts options by counting back from the end, so the last seven arguments must keep their
// places.
std::vector<std::string> publisher(const RtmpServer& server, const std::string& name) {
    return {"ffmpeg",
            "-re",
            "-f",
            "lavfi",
            "-i",
            "testsrc=s=64x48:r=10",
            "-c:v",
            "libx264",
            "-tune",
            "zerolatency",
            "-g",
            "5",
            "-f",
            "flv",
            "-rtmp_app",
            "host/kxlive",
            "-rtmp_playpath",
            name,
            server.url()};
}

TEST(RtmpServer, ServesRecordsAndDropsAPublish) {
    RtmpServer server({.folder = test::scratchFolder(), .applications = {"host/kxlive"}});
    // The name itself holds "&" and "=", so only the "?" may part it from the query.
    const std::string name = "v77&emlogo=1&tool=1";
    ChildProcess first({publisher(server, name + "?k=v&x=y")});
    ASSERT_TRUE(test::waitUntil([&] { return server.isLive(name); }));
    // This returns only because the server turns the second publisher away: an accepted one would
    // publish without end.
    EXPECT_NE(runProgram(publisher(server, name)).status, 0) << "the name is in use";
    const auto played =
        runProgram({"ffmpeg", "-analyzeduration", "1", "-i", server.url("host/kxlive") + "/" + name,
                    "-frames:v", "3", "-f", "null", "-"});
    EXPECT_EQ(played.status, 0) << played.errors;

    server.dropPublisher("host/kxlive", name);
    // The recording's name may come after the publish stops being live, so the wait covers both.
    ASSERT_TRUE(
        test::waitUntil([&] { return !server.isLive(name) && !server.publishes()[0].recording.empty(); }));
    // The refused publisher has left no entry of its own.
    ASSERT_EQ(server.publishes().size(), 1u);
    EXPECT_EQ(server.publishes()[0].query, "k=v&x=y");
    // ffprobe describes the streams on its error output, not its standard output.
    EXPECT_THAT(runProgram({"ffprobe", server.publishes()[0].recording}).errors, HasSubstr("64x48"));
}

// Each publish's file is named when the next of the name comes; one that ended before its first frame has
// none, rather than an empty file that no player reads.
TEST(RtmpServer, RecordsNothingOfAPublishWithoutFrames) {
    const std::filesystem::path folder = test::scratchFolder();
    RtmpServer server({.folder = folder, .applications = {"host/kxlive"}});
    const std::string name = "v77";
    std::vector<std::string> empty = publisher(server, name);
    // Seven from the end is the "-f" before "flv", so these become output options. The later
    // "-c:v" overrides libx264, and zero frames let the program finish at once.
    empty.insert(empty.end() - 7, {"-frames:v", "0", "-c:v", "flv"});
    EXPECT_EQ(runProgram(empty).status, 0);
    ASSERT_TRUE(test::waitUntil([&] { return server.publishes().size() == 1 && !server.isLive(name); }));
    ChildProcess second({publisher(server, name)});
    ASSERT_TRUE(test::waitUntil([&] { return server.isLive(name); }));
    // Once a picture has passed, one has been recorded.
    EXPECT_EQ(runProgram({"ffmpeg", "-analyzeduration", "1", "-i", server.url("host/kxlive") + "/" + name,
                          "-frames:v", "1", "-f", "null", "-"})
                  .status,
              0);
    server.dropPublisher("host/kxlive", name);
    // The last entry is the second publish; the first keeps an empty recording, so waiting on that
    // one would never end.
    ASSERT_TRUE(test::waitUntil([&] { return !server.publishes().back().recording.empty(); }));
    ASSERT_EQ(server.publishes().size(), 2u);
    EXPECT_TRUE(server.publishes()[0].recording.empty());
    EXPECT_TRUE(server.publishes()[0].finished) << "done with it, though it left no file";
    EXPECT_TRUE(server.publishes()[1].finished);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".flv") {
            EXPECT_EQ(runProgram({"ffprobe", "-v", "error", entry.path()}).status, 0) << entry.path();
        }
    }
}

// nginx reports the end of a publish on a connection of its own, which a busy machine may hold up for longer
// than the next publisher of the name takes to start: that one is listed all the same, as live.
TEST(RtmpServer, ListsAPublishWhoseStartOvertookTheEndOfTheOneBefore) {
    using namespace std::chrono_literals;
    RtmpServer server({.folder = test::scratchFolder(), .applications = {"host/kxlive"}});
    const std::string name = "v77";
    std::optional<ChildProcess> first(std::in_place, ChildProcess::Options{publisher(server, name)});
    ASSERT_TRUE(test::waitUntil([&] { return server.isLive(name); }));
    // Set before the drop, so that the end of the first publish is the one held up.
    server.delayPublishEnd(3s);
    server.dropPublisher("host/kxlive", name);
    // The first publisher is gone before the second starts, so the two never compete for the name.
    first.reset();
    ChildProcess second({publisher(server, name)});
    EXPECT_TRUE(test::waitUntil([&] {
        const auto publishes = server.publishes();
        // Both must hold in one snapshot: the late end has closed the first entry and has not
        // touched the second, though they share a name.
        return publishes.size() == 2 && !publishes[0].live && publishes[1].live;
    })) << server.publishes().size()
        << " publishes";
}

TEST(RtmpServer, NamesWhatKeepsItFromStarting) {
    // Holds its port for the whole test, so the server below cannot bind it.
    const TcpServer holder({}, [](const auto&) {});
    EXPECT_THAT([&] { RtmpServer({.folder = test::scratchFolder(), .port = holder.port()}); },
                ThrowsMessage<StandinError>(HasSubstr(std::to_string(holder.port()))));
    EXPECT_THAT([] { runProgram({"no-such-program"}); },
                ThrowsMessage<StandinError>(HasSubstr("no-such-program")));
}

}  // namespace
}  // namespace standins
