// Other suites take the word of Recording for it that a stream is sound, so it must be able to object.

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/storage/Files.h"
#include "tests/support/media/Clips.h"
#include "tests/support/media/Recording.h"
#include "tests/support/media/Sounds.h"

namespace test {
namespace {

TEST(Recording, DescribesAFileAndNoticesDamage) {
    // A sound stream with known contents: the counts, the size and the tone below all follow from
    // the clip that was asked for.
    const Recording recording(
        makeClip({.picture = Clip::Picture::flashes, .frameRate = 10, .extension = "flv"}));
    EXPECT_EQ(recording.metadata.at("width"), "640");
    EXPECT_NEAR(recording.video.packetsPerSecond(), 10, 0.1);
    EXPECT_EQ(std::ranges::count_if(recording.video.packets, &Recording::Packet::isKeyFrame), 2);
    EXPECT_EQ(std::ranges::count(recording.brightnesses(), 255), 4);
    EXPECT_EQ(recording.picture(20), nullptr);
    EXPECT_EQ(recording.audioFormat, (platform::AudioFormat{44100, 2}));
    EXPECT_GT(toneShare(recording.sound(), {44100, 1}, 1000), 0.95);
    // A tone only 100 Hz off must score almost nothing, or a high share at 1000 Hz would prove
    // little.
    EXPECT_LT(toneShare(recording.sound(), {44100, 1}, 1100), 0.05);
    EXPECT_EQ(recording.decodeErrors(), "");

    const auto damaged = makeClip({.picture = Clip::Picture::moving, .sound = Clip::Sound::none});
    std::string bytes = platform::readFile(damaged).value();
    // Overwrites 20,000 bytes from the middle with as many others, so that what follows keeps its
    // place and the file still opens. The damage then has to be noticed by decoding.
    platform::writeFile(damaged, bytes.replace(bytes.size() / 2, 20'000, 20'000, '\xFF'));
    EXPECT_NE(Recording(damaged).decodeErrors(), "");
}

}  // namespace
}  // namespace test
