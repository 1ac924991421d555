/*
 * Checks the handling of pictures in memory, from pixel formats, pooling and placing to image
 * files, and then the two classes that bring pictures to a screen from other threads. Pictures are
 * mostly judged by four letters, one for each quadrant: upper left, upper right, lower left, lower
 * right. Small losses from scaling or chroma subsampling therefore do not matter, while swapped
 * channels, flips and shifted crops do.
 */
#include <thread>

#include <gtest/gtest.h>

#include "platform/media/DisplayLink.h"
#include "platform/media/Image.h"
#include "platform/media/PixelConversion.h"
#include "platform/media/ViewHandle.h"
#include "platform/storage/Files.h"
#include "tests/support/Sandbox.h"
#include "tests/support/media/Clips.h"
#include "tests/support/media/Collected.h"
#include "tests/support/media/Pictures.h"

namespace platform {
namespace {

using enum PixelFormat;
using test::quadrantsOf;

constexpr PixelFormat allFormats[] = {bgra, rgba, argb, nv12, i420, yuy2};

TEST(Pixels, EveryPairOfFormatsKeepsThePictureAtAnySize) {
    PixelBufferPool pool;
    for (const PixelFormat from : allFormats) {
        // An odd size forces the subsampled formats to round their chroma up: 65 pixels across
        // need 33 chroma samples.
        const PixelBufferPtr source = converted(test::makeQuadrants({64, 48}), from, {65, 49}, pool);
        for (const PixelFormat to : allFormats) {
            for (const Size size : {source->size(), Size{30, 90}}) {
                EXPECT_EQ(quadrantsOf(*converted(source, to, size, pool)), "RGBW")
                    << int(from) << " to " << int(to) << " at " << size;
            }
        }
        // The middle of the source lies at 32.5 by 24.5. This crop starts at x = 35, so it sees
        // only green above white; the next starts at y = 27 and sees only blue beside white.
        EXPECT_EQ(quadrantsOf(*cropped(source, {35, 3, 28, 44})), "GGWW") << int(from);
        EXPECT_EQ(quadrantsOf(*cropped(source, {1, 27, 62, 20})), "BWBW") << int(from);
        // 35 + 31 = 66 is one column more than the source has, and such a crop is refused, not
        // trimmed.
        EXPECT_EQ(cropped(source, {35, 0, 31, 10}), nullptr);
    }
}

TEST(Pixels, PackedFormatsAreNamedByTheirBytes) {
    PixelBufferPool pool;
    // Each channel's value is the letter of its own name, so the bytes in memory spell out their
    // order.
    const PixelBufferPtr pixel = test::makePicture({1, 1}, {'r', 'g', 'b', 'a'});
    for (const auto& [format, bytes] : {std::pair{bgra, "bgra"}, {rgba, "rgba"}, {argb, "argb"}}) {
        const PixelBufferPtr result = converted(pixel, format, {1, 1}, pool);
        EXPECT_EQ(std::string(result->data(), result->data() + 4), bytes);
    }
}

TEST(Pixels, PoolReusesOnlyWhatNobodyHolds) {
    PixelBufferPtr survivor;
    {
        PixelBufferPool pool;
        PixelBufferPtr first = pool.acquire(bgra, {8, 8});
        // Marks the buffer: a later 42 means that this memory was handed out again, uncleared.
        first->data()[0] = 42;
        survivor = pool.acquire(bgra, {8, 8});
        EXPECT_EQ(survivor->data()[0], 0);
        first.reset();
        // The format differs, so the free buffer must not be used although its size in bytes would
        // do.
        EXPECT_EQ(pool.acquire(rgba, {8, 8})->data()[0], 0);
        EXPECT_EQ(pool.acquire(bgra, {8, 8})->data()[0], 42);
        EXPECT_EQ(pool.acquire(bgra, {0, 8}), nullptr);
        EXPECT_EQ(pool.acquire(bgra, {1 << 20, 1 << 20}), nullptr);
    }
    // The pool is gone by now; a buffer that is still held must outlive it.
    EXPECT_EQ(quadrantsOf(*survivor), "KKKK");
}

TEST(Pixels, PicturesArePlacedByTheirMode) {
    // Fit scales by the smaller ratio, 100 / 200, to 100 by 50 and centres it: (100 - 50) / 2 =
    // 25. Fill scales by the larger, 1, and overhangs by (100 - 200) / 2 = -50.
    EXPECT_EQ(placePicture({200, 100}, {100, 100}, ContentMode::fit), (Rect{0, 25, 100, 50}));
    EXPECT_EQ(placePicture({200, 100}, {100, 100}, ContentMode::fill), (Rect{-50, 0, 200, 100}));
    EXPECT_EQ(placePicture({200, 100}, {100, 100}, ContentMode::stretch), (Rect{0, 0, 100, 100}));
}

TEST(Image, LoadsPngAndJpegAndNothingElse) {
    for (const char* extension : {"png", "jpg"}) {
        const auto file = test::makeClip({.size = {70, 50}, .extension = extension});
        const PixelBufferPtr picture = loadImage(file);
        ASSERT_TRUE(picture) << extension;
        EXPECT_EQ(picture->size(), (Size{70, 50}));
        EXPECT_EQ(quadrantsOf(*picture), "RGBW");
        EXPECT_FALSE(decodeImage(readFile(file)->substr(0, 40)));
    }
    const auto translucent = test::scratchFolder() / "translucent.png";
    test::savePng(*test::makePicture({4, 4}, {200, 100, 50, 128}), translucent);
    // The colours must come back as they were saved, not multiplied by the alpha, which would
    // halve them.
    EXPECT_EQ(test::colourAt(*loadImage(translucent), 0, 0), (test::Colour{200, 100, 50, 128}));
    EXPECT_FALSE(decodeImage(""));
    EXPECT_FALSE(loadImage("/no/such.png"));
}

TEST(ViewHandle, IsDrawnIntoAndReleasedOnAnotherThreadAfterItsWidgetHasGone) {
    auto view = std::make_shared<ViewHandle>();
    const std::weak_ptr watched = view;
    view->size.set({32, 16});
    test::Collected<Size> shown;
    Subscription widget =
        view->onContentChanged([&] { shown.add(watched.lock()->content().picture->size()); });
    // The view is moved into the thread, which becomes its only lasting owner. The test keeps a
    // weak pointer, so it can tell when the view is released.
    std::jthread producer([view = std::move(view)](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            view->present(test::makeQuadrants(view->size.get()));
        }
        view->clear();
    });
    EXPECT_TRUE(shown.waitFor(3));
    widget.reset();
    const auto sizes = shown.take();
    // Assigning an empty thread requests a stop and joins. The producer has then cleared the view
    // with no widget listening, and dropped it.
    producer = {};
    EXPECT_EQ(sizes.at(0), (Size{32, 16}));
    EXPECT_EQ(shown.size(), 0u);
    EXPECT_TRUE(watched.expired());
}

TEST(DisplayLink, TicksAtSixtyHertzAndMayBeEndedByItsOwnTick) {
    test::Collected<MediaClock::time_point> ticks;
    auto link = std::make_shared<std::optional<DisplayLink>>();
    std::atomic<bool> mayEnd = false;
    std::atomic<bool> ended = false;
    // The callback holds a pointer to the link that owns it, a cycle that only the reset inside
    // the tick breaks. A use count of 1 below shows that the callback has been destroyed.
    link->emplace([&, link](MediaClock::time_point refresh) {
        ticks.add(refresh);
        if (mayEnd) {
            link->reset();
            ended = true;
        }
    });
    EXPECT_TRUE(ticks.waitFor(20));
    mayEnd = true;
    ASSERT_TRUE(test::waitUntil([&] { return ended && link.use_count() == 1; }));
    const auto times = ticks.all();
    auto shortest = MediaClock::duration::max();
    for (std::size_t index = 1; index < times.size(); ++index) {
        shortest = std::min(shortest, times[index] - times[index - 1]);
    }
    // Missed ticks may lengthen some gaps, but the shortest is exactly a sixtieth of a second, so
    // the times handed out are those of the refresh and not of the callback's arrival.
    EXPECT_EQ(shortest, durationOf(1, 60));
}

}  // namespace
}  // namespace platform
