#include <gmock/gmock.h>

#include "app/Network/Barrage/LineThrottle.h"

namespace {

using namespace std::chrono_literals;
using testing::Optional;

TEST(LineThrottle, LetsALineThroughOnceASecondWithTheCountHeldBack) {
    kx::LineThrottle throttle;
    const platform::TimePoint start{};
    EXPECT_THAT(throttle.pass("a", start), Optional(1U));
    EXPECT_EQ(throttle.pass("a", start + 999ms), std::nullopt);
    EXPECT_EQ(throttle.pass("a", start + 999ms, 40), std::nullopt);
    EXPECT_THAT(throttle.pass("b", start + 999ms), Optional(1U));
    EXPECT_THAT(throttle.pass("a", start + 1s), Optional(42U));
    EXPECT_EQ(throttle.pass("a", start + 1999ms), std::nullopt);
}

// A server that names a new kind with each command cannot grow the table: the kinds beyond the bound share
// one line, until the quiet ones are forgotten.
TEST(LineThrottle, KindsBeyondTheBoundShareOneLine) {
    kx::LineThrottle throttle;
    const platform::TimePoint start{};
    for (int kind = 0; kind < kx::LineThrottle::maxKinds; ++kind) {
        ASSERT_TRUE(throttle.pass(QString::number(kind), start));
    }
    EXPECT_THAT(throttle.pass("new", start), Optional(1U));
    EXPECT_EQ(throttle.pass("newer", start), std::nullopt);
    EXPECT_THAT(throttle.pass("newest", start + 1s), Optional(1U));
    EXPECT_EQ(throttle.pass("newest", start + 1500ms), std::nullopt);
}

}  // namespace
