// How long the room's task takes over a push that adds many streams: the first fills the room's list, the
// second meets a full one.

#include <chrono>

#include "benchmarks/support/Figures.h"
#include "tests/framework/room/RoomFixture.h"
#include "tests/support/Sandbox.h"

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

/// About 3.7 MB of JSON, under the push channel's limit of a frame.
constexpr std::size_t streamsPerPush = 50'000;

class RoomBenchmark : public KELU::ROOM::RoomFixture {
public:
    void TestBody() override {
        ASSERT_EQ(host.login(), "LoginRoom 0 r1 []");
        for (std::size_t round = 1; round <= 2; ++round) {
            nlohmann::json entries = nlohmann::json::array();
            for (std::size_t index = 0; index < streamsPerPush; ++index) {
                entries.push_back({{"id_name", "u8"},
                                   {"stream_id", "s" + std::to_string(round * streamsPerPush + index)},
                                   {"extra_info", ""}});
            }
            const auto start = Clock::now();
            pushTo(host, 12001, {{"stream_seq", round * streamsPerPush}, {"stream_info", entries}});
            // The first push reports what it added; the second adds nothing, so the quiet command after it
            // is the first report.
            if (round == 1) {
                ASSERT_NE(host.next(), "nothing");
            }
            expectNoReport(host);
            bench::report(round == 1 ? "room.first_stream_push_ms" : "room.second_stream_push_ms",
                          Milliseconds(Clock::now() - start).count());
        }
    }
};

}  // namespace

int main() {
    const test::Sandbox sandbox;
    RoomBenchmark().TestBody();
    return testing::Test::HasFailure() ? 1 : 0;
}
