#include <gtest/gtest.h>

#include "app/LiveKit/Filters/CameraFilters.h"
#include "app/LiveKit/Filters/Effects.h"
#include "app/LiveKit/Image/ImageContext.h"
#include "app/LiveKit/Image/JXBeautyFilter.h"
#include "platform/capture/GeneratedScene.h"
#include "tests/support/media/Pictures.h"

namespace kx {
namespace {

using platform::PixelBufferPtr;
using test::Colour;

constexpr platform::Size size{180, 320};

PixelBufferPtr filtered(ImageFilter& filter, const PixelBufferPtr& picture) {
    PixelBufferPtr result;
    imageContext().queue.sync([&] {
        filter.addTarget(
            std::make_shared<ImageSink>([&](const ImageFramePtr& frame) { result = frame->pixels(); }));
        filter.newFrame(std::make_shared<ImageFrame>(picture), 0);
        filter.removeAllTargets();
    });
    return result;
}

Colour filtered(ImageFilter&& filter, Colour colour) {
    return test::colourAt(*filtered(filter, test::makePicture(size, colour)), 0.5, 0.5);
}

TEST(Filters, BeautyGivesTheColoursOfItsFormula) {
    // From the formula for a flat area, where the high pass is 0.5.
    EXPECT_LE(filtered(JXBeautyFilter(), {200, 150, 120}).distanceTo({222, 167, 143}), 2);
}

TEST(Filters, EveryEffectHasALookOfItsOwnOnEveryFrame) {
    const PixelBufferPtr scene =
        platform::GeneratedScene(platform::GeneratedScene::Motif::studio).pictureAt({}, size).pixels;
    std::vector<ImageFilterPtr> filters = customFilters();
    ASSERT_EQ(filters.size(), 10U);
    filters.push_back(std::make_shared<KXRainFilter>());
    std::vector<PixelBufferPtr> looks;
    for (const ImageFilterPtr& filter : filters) {
        SCOPED_TRACE(filter->name().toStdString());
        const PixelBufferPtr look = filtered(*filter, scene);
        ASSERT_TRUE(look);
        EXPECT_EQ(test::meanDifference(*look, *filtered(*filter, scene)), 0);
        for (const PixelBufferPtr& other : looks) {
            EXPECT_GT(test::meanDifference(*look, *other), 0.5);
        }
        looks.push_back(look);
        filter->forceProcessingAtSize({90, 160});
        EXPECT_EQ(filtered(*filter, scene)->size(), (platform::Size{90, 160}));
    }
    EXPECT_EQ(looks[0], scene);
}

TEST(Filters, EffectsDoWhatTheirNamesSay) {
    const Colour grey = filtered(KXEverblackFilter(), {200, 40, 90});
    EXPECT_EQ(grey, (Colour{grey.red, grey.red, grey.red}));
    const Colour warm = filtered(KXSunsetFilter(), {128, 128, 128});
    EXPECT_GT(warm.red, warm.blue + 20);
    const Colour cold = filtered(KXCoolFilter(), {128, 128, 128});
    EXPECT_GT(cold.blue, cold.red + 20);
    EXPECT_LE(filtered(KXFairytaleFilter(), {255, 0, 255}).distanceTo({240, 13, 255}), 2);
    EXPECT_EQ(filtered(KXCrayonFilter(), {0, 0, 0}), Colour());

    KXShiftFilter shift;
    const PixelBufferPtr shifted = filtered(shift, test::makeQuadrants(size));
    EXPECT_EQ(test::colourAt(*shifted, 0.49, 0.35), (Colour{255, 0, 0}));
    EXPECT_GT(test::colourAt(*shifted, 0.49, 0.05).green, 60);
}

TEST(Filters, AProgramThatDoesNotCompileLetsThePictureThrough) {
    EXPECT_EQ(filtered(ShaderFilter("nonsense"), {1, 2, 3}), (Colour{1, 2, 3}));
}

}  // namespace
}  // namespace kx
