// Lives started and stopped one after another in one process must leave no thread or descriptor behind.

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include <gmock/gmock.h>

#include "app/Classes/Live/Controllers/CameraLive/MPLiveController.h"
#include "app/Classes/Live/Controllers/ScreenLive/ScreenLiveController.h"
#include "app/Classes/Live/Controllers/ScreenLive/ScreenRecorder.h"
#include "tests/app/Classes/Live/Rooms/RoomTest.h"

namespace kx {
namespace {

using test::click;
using test::waitForText;
using test::waitUntil;

constexpr int liveCount = 20;
/// As many as Qt keeps open to one server.
constexpr std::size_t connectionsPerServer = 6;

/// The name of the threads of Qt's own pools, which end 30 s after their last job.
constexpr std::string_view pooledThread = "Thread (pooled)";

std::string firstLineOf(const std::filesystem::path& file) {
    std::ifstream input(file);
    std::string line;
    std::getline(input, line);
    return line;
}

std::size_t entriesOf(const char* folder) {
    std::error_code error;
    const std::filesystem::directory_iterator entries(folder, error);
    return static_cast<std::size_t>(std::distance(entries, std::filesystem::directory_iterator()));
}

std::size_t pooledThreads() {
    std::error_code error;
    return static_cast<std::size_t>(std::ranges::count_if(
        std::filesystem::directory_iterator("/proc/self/task", error),
        [](const auto& task) { return firstLineOf(task.path() / "comm") == pooledThread; }));
}

int portOf(const std::string& address) {
    return std::stoi(address.substr(address.find(':') + 1), nullptr, 16);
}

/// The two ends of TCP connections to `port`, both in this process.
struct Ends {
    std::size_t client = 0;
    std::size_t server = 0;
};

Ends connectionsOf(int port) {
    std::set<std::string> sockets;
    std::error_code error;
    for (const auto& descriptor : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const std::string target = std::filesystem::read_symlink(descriptor.path(), error).string();
        if (target.starts_with("socket:[")) {
            sockets.insert(target.substr(8, target.size() - 9));
        }
    }
    constexpr std::string_view listening = "0A";
    Ends ends;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream input(table);
        std::string line;
        std::getline(input, line);
        while (std::getline(input, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >>
                inode;
            if (state != listening && sockets.contains(inode)) {
                ends.client += portOf(remote) == port;
                ends.server += portOf(local) == port;
            }
        }
    }
    return ends;
}

/// What the process holds, less two kinds of things whose number is up to Qt:
/// - Qt's pooled threads and the event descriptor that each of them has;
/// - the connections to the platform's API, which Qt keeps for later requests, up to connectionsPerServer at
/// a
///   time, with both their ends and the stand-in's thread that serves each; how many there are depends on
///   how the requests overlapped.
/// The listing of /proc/self/fd holds one descriptor of its own, each time alike.
struct Census {
    explicit Census(int apiPort)
        : pooled(pooledThreads()),
          kept(connectionsOf(apiPort)),
          threads(entriesOf("/proc/self/task") - pooled - kept.server),
          descriptors(entriesOf("/proc/self/fd") - pooled - kept.client - kept.server) {
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
            held += ' ' + firstLineOf(task.path() / "comm");
        }
        held += " /";
        for (const auto& descriptor : std::filesystem::directory_iterator("/proc/self/fd", error)) {
            held += ' ' + std::filesystem::read_symlink(descriptor.path(), error).string();
        }
    }

    std::size_t pooled;
    Ends kept;
    std::size_t threads;
    std::size_t descriptors;
    std::string held;  ///< The names of the threads, then what the descriptors lead to.

    /// No more of either: the first count can hold a descriptor of a moment, such as a pooled thread's.
    bool holdsNoMoreThan(const Census& other) const {
        return threads <= other.threads && descriptors <= other.descriptors;
    }
};

std::ostream& operator<<(std::ostream& out, const Census& census) {
    return out << census.threads << " threads and " << census.descriptors << " descriptors:" << census.held;
}

class ManyLives : public test::RoomTest {
protected:
    /// The app closes its publishing and its chat a moment after the room has gone.
    bool isClosed() const {
        return network.openConnectionCount() == 0 && chatServer.members(standins::demo::roomId).empty();
    }

    /// Objects of the process made on first use stay, so the count after the first live is the measure.
    /// The fixture's stand-ins keep their threads and listening sockets throughout; the connections that the
    /// app closes a moment after a room's end are waited for, and nothing else is allowed.
    template <typename Live>
    void expectNothingLeftBehind(Live live) {
        ASSERT_NO_FATAL_FAILURE(live(1));
        ASSERT_TRUE(waitUntil([&] { return isClosed(); }));
        const Census first(api.server().port());
        for (int number = 2; number <= liveCount; ++number) {
            ASSERT_NO_FATAL_FAILURE(live(number)) << number;
        }
        ASSERT_TRUE(waitUntil([&] { return isClosed(); }));
        EXPECT_TRUE(waitUntil([&] { return Census(api.server().port()).holdsNoMoreThan(first); }))
            << "after one live: " << first << "; after " << liveCount << ": " << Census(api.server().port());
        EXPECT_LE(connectionsOf(api.server().port()).client, connectionsPerServer);
    }

    void cameraLive(int number) {
        obtainGrant();
        QPointer<MPLiveController> room = new MPLiveController(false);
        home->present(room);
        test::settleUi();
        awaitFrame("lmswitch", number);
        ASSERT_TRUE(waitUntil([&] { return room->session().state() == JXLiveState::connected; }));
        ASSERT_TRUE(waitUntil([&] { return ingest.isLive(test::cameraStreamName); }));
        click("ic_live_close");
        click("确定");
        ASSERT_TRUE(waitForText("直播时长"));
        click("完成");
        ASSERT_TRUE(waitUntil([&] { return !room; }));
        ASSERT_TRUE(waitUntil([&] { return !ingest.isLive(test::cameraStreamName); }));
    }

    void screenLive(int) {
        obtainGrant();
        QPointer<ScreenLiveController> room = new ScreenLiveController;
        home->navigation()->push(room);
        test::settleUi();
        const auto& recorder = ScreenRecorder::sharedScreenRecorder();
        ASSERT_TRUE(waitUntil([&] { return recorder.liveStatus() == ScreenRecordingKit::Status::live; }));
        ASSERT_TRUE(waitUntil([&] { return ingest.isLive("v77&emlogo=0"); }));
        click("ic_live_close");
        click("确定");
        ASSERT_TRUE(waitUntil([&] { return !room; }));
        ASSERT_TRUE(waitUntil([&] { return !ingest.isLive("v77&emlogo=0"); }));
    }
};

TEST_F(ManyLives, TwentyCameraLivesLeaveAsManyThreadsAndDescriptorsAsOne) {
    expectNothingLeftBehind([this](int number) { cameraLive(number); });
}

TEST_F(ManyLives, TwentyScreenLivesLeaveAsManyThreadsAndDescriptorsAsOne) {
    expectNothingLeftBehind([this](int number) { screenLive(number); });
}

}  // namespace
}  // namespace kx
