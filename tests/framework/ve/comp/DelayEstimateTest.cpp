#include <gmock/gmock.h>

#include "framework/ve/comp/libDelayEstimate/DelayEstimate.h"
#include "framework/ve/comp/libDelayEstimate/FarEndAligner.h"
#include "tests/support/audio/Measures.h"
#include "tests/support/audio/Speech.h"

namespace AVE {
namespace {

using namespace test::audio;
using testing::ElementsAre;
using testing::ElementsAreArray;

struct Call {
    explicit Call(int rateHz) : aligner(ring, rateHz) {}

    /// Plays `far` in bursts of `burst` blocks while it lasts. Returns the last aligned block.
    SampleView run(SampleView near, SampleView far, size_t burst = 5) {
        SampleView aligned;
        for (size_t at = 0; at + block <= near.size(); at += block) {
            if (at % (burst * block) == 0 && at < far.size()) {
                ring.Write(far.subspan(at, std::min(burst * block, far.size() - at)));
            }
            aligned = aligner.Align(near.subspan(at, block));
        }
        return aligned;
    }

    SampleRing ring{16000};
    delay::FarEndAligner aligner;
    const size_t block = aligner.BlockLength();
};

TEST(DelayEstimate, LocksOnWholeBlockDelaysWithinFourSeconds) {
    const std::pair<int, std::vector<int>> cases[] = {
        {16000, {0, 1, 2, 10, 40, 60, 100, 140}}, {8000, {25}}, {32000, {50}}};
    for (const auto& [rate, delays] : cases) {
        const Samples far = speech(rate, 4, -22);
        for (const int blocks : delays) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, " << blocks << " blocks");
            Call call(rate);
            const SampleView aligned = call.run(amplified(delayed(far, blocks * call.block), -6), far);
            const int expected = std::max(blocks - 2, 0);
            EXPECT_TRUE(call.aligner.IsLocked());
            EXPECT_EQ(call.aligner.Delay(), expected);
            EXPECT_THAT(aligned, ElementsAreArray(
                                     SampleView{far}.last((expected + 1) * call.block).first(call.block)));
        }
    }
}

TEST(DelayEstimate, FollowsAChangedDelayWhenLocked) {
    const Samples far = speech(16000, 12, -22);
    Call call(16000);
    call.run(delayed(far, 20 * call.block), far);
    ASSERT_TRUE(call.aligner.IsLocked());
    call.run(delayed(far, 45 * call.block), far);
    EXPECT_EQ(call.aligner.Delay(), 43);
}

TEST(DelayEstimate, KeepsTheDefaultWithoutAFarEndAndLocksWhenOneStarts) {
    Call call(16000);
    EXPECT_THAT(call.run(speech(16000, 6, -22, Speaker::woman), {}), testing::Each(0));
    EXPECT_EQ(call.aligner.Delay(), 58);
    EXPECT_FALSE(call.aligner.IsLocked());

    const Samples far = speech(16000, 6, -22);
    const SampleView aligned = call.run(delayed(far, 30 * call.block), far);
    EXPECT_TRUE(call.aligner.IsLocked());
    EXPECT_THAT(aligned, ElementsAreArray(SampleView{far}.last(29 * call.block).first(call.block)));
}

TEST(DelayEstimate, RingWrapsDropsAndStepsBack) {
    SampleRing* ring = nullptr;
    EXPECT_EQ(DelayEstimator_CreateBuffer(&ring, 0), -1);
    ASSERT_EQ(DelayEstimator_CreateBuffer(&ring, 4), 0);
    const int16_t in[] = {1, 2, 3, 4, 5, 6};
    int16_t out[4] = {};

    EXPECT_EQ(DelayEstimator_WriteBuffer(ring, in, 3), 3);
    EXPECT_EQ(DelayEstimator_MoveReadPtr(ring, -2), -1);
    EXPECT_EQ(DelayEstimator_ReadBuffer(ring, nullptr, out, 4), 4);
    EXPECT_THAT(out, ElementsAre(0, 1, 2, 3));

    EXPECT_EQ(DelayEstimator_WriteBuffer(ring, in, 6), 4);
    EXPECT_EQ(DelayEstimator_MoveReadPtr(ring, 1), 1);
    const int16_t* inPlace = nullptr;
    EXPECT_EQ(DelayEstimator_ReadBuffer(ring, &inPlace, out, 4), 3);
    EXPECT_NE(inPlace, out);
    EXPECT_THAT(std::span(inPlace, 3), ElementsAre(2, 3, 4));
    EXPECT_EQ(DelayEstimator_available_read(ring), 0);
    EXPECT_EQ(DelayEstimator_FreeBuffer(ring), 0);
}

}  // namespace
}  // namespace AVE
