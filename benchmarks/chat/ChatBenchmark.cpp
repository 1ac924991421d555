// How fast the chat client takes commands, and how long a busy room holds up the main thread.

#include <QEventLoop>
#include <QTimer>
#include <cstdio>

#include "app/Network/Barrage/FrameReader.h"
#include "benchmarks/support/Figures.h"
#include "platform/core/MainQueue.h"
#include "standins/chat/ChatAudience.h"
#include "standins/chat/HostileChat.h"
#include "tests/support/Sandbox.h"
#include "tests/support/chat/ChatTest.h"
#include "tests/support/chat/room/OverlayRoom.h"
#include "tests/support/ui/OffscreenApplication.h"
#include "ui/pages/Window.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr int rounds = 50'000;
constexpr std::size_t deliveryBytes = 1460;
constexpr auto busyRoomPace = 5ms;
constexpr auto busyRoomTime = 30s;

class ChatBenchmark : public test::ChatTest {
public:
    void TestBody() override {
        joinChat();
        measureThroughput();
        measureInflatedFrames();
        measureStall();
    }

private:
    /// Half of the commands compressed, in deliveries that split frames.
    void measureThroughput() {
        const nlohmann::json line = {{"cmdid", "chatmessage"},
                                     {"fromuid", 2001},
                                     {"fromname", "山间清风"},
                                     {"content", "主播好[微笑]"},
                                     {"pos", 3},
                                     {"slevel", 12},
                                     {"permission", 1}};
        const nlohmann::json gift = {
            {"cmdid", "Gift.Use"},
            {"data",
             {{"roomid", standins::demo::roomId}, {"nickname", "阿柴"}, {"name", "礼盒"}, {"count", 5}}}};
        const std::string round =
            standins::encodeChatFrame(line, false) + standins::encodeChatFrame(gift, true);
        std::string stream;
        for (int count = 0; count < rounds; ++count) {
            stream += round;
        }
        kx::KXBarrageDelegate delegate;
        client.setBarrageDelegate(&delegate);

        const auto start = Clock::now();
        for (std::size_t at = 0; at < stream.size(); at += deliveryBytes) {
            client.socketDidReadData(std::string_view(stream).substr(at, deliveryBytes));
        }
        platform::mainQueue().runUntil([&] { return client.hasReadEverything(); }, 10min);
        bench::report("chat.commands_per_s", 2 * rounds / Seconds(Clock::now() - start).count());
    }

    /// Frames of a few kilobytes that inflate to the bound: the processor's time for each kilobyte received.
    void measureInflatedFrames() {
        constexpr int frames = 10;
        const std::string bomb = standins::inflationBomb(kx::FrameReader::maxInflatedBytes - 1024);
        kx::KXBarrageDelegate delegate;
        client.setBarrageDelegate(&delegate);
        const double cpuBefore = bench::cpuSeconds();
        for (int count = 0; count < frames; ++count) {
            client.socketDidReadData(bomb);
        }
        platform::mainQueue().runUntil([&] { return client.hasReadEverything(); }, 10min);
        bench::report("chat.inflated_cpu_ms_per_kb",
                      (bench::cpuSeconds() - cpuBefore) * 1000 / (frames * bomb.size() / 1024.0));
    }

    /// The longest gap between the firings of a timer that is due every millisecond.
    void measureStall() {
        ui::Window window;
        window.show();
        window.setRootPage(new test::OverlayRoom);
        QEventLoop loop;
        const auto runFor = [&loop](std::chrono::milliseconds time) {
            QTimer::singleShot(time, &loop, &QEventLoop::quit);
            loop.exec();
        };
        runFor(500ms);

        Clock::duration longest{};
        auto last = Clock::now();
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, &probe, [&] {
            const auto previous = std::exchange(last, Clock::now());
            longest = std::max(longest, last - previous);
        });
        probe.start(1ms);
        const double cpuBefore = bench::cpuSeconds();
        const standins::ChatAudience audience(chatServer, api, standins::demo::roomId, busyRoomPace);
        runFor(busyRoomTime);
        bench::report("chat.stall_ms", Seconds(longest).count() * 1000);
        bench::report("chat.busy_room_cores",
                      (bench::cpuSeconds() - cpuBefore) / Seconds(busyRoomTime).count());
    }
};

}  // namespace

int main(int argc, char** argv) {
    const test::Sandbox sandbox;
    const test::OffscreenApplication application(argc, argv);
    // The client writes a console line for each command.
    if (!std::freopen("/dev/null", "w", stderr)) {
        return 1;
    }
    ChatBenchmark().TestBody();
    return testing::Test::HasFailure() ? 1 : 0;
}
