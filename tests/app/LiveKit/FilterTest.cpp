#include <algorithm>
#include <cstdlib>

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

TEST(Filters, BeautyBlursWithStepsOfTwoWholePixels) {
    // Stripes of the centre's grey and a dark one in turn. One pixel wide, every sample lies on the centre's
    // grey, as in a flat area; two pixels wide, the four samples that lie ten pixels across reach the dark
    // one. The colours are the formula's, with blur = (58 x 200 + 4 x 40) / 62 for the second.
    const struct {
        int stripeWidth;
        Colour expected;
    } cases[] = {{1, {219, 214, 227}}, {2, {213, 207, 220}}};
    for (const auto& [stripeWidth, expected] : cases) {
        SCOPED_TRACE(stripeWidth);
        const PixelBufferPtr stripes = test::makePicture(size, {200, 200, 200});
        for (int x = 0; x < size.width; ++x) {
            for (int y = 0; std::abs(x - size.width / 2) / stripeWidth % 2 == 1 && y < size.height; ++y) {
                std::fill_n(stripes->data() + y * stripes->stride() + x * 4, 3, 40);
            }
        }
        JXBeautyFilter beauty;
        EXPECT_LE(test::colourAt(*filtered(beauty, stripes), 0.5, 0.5).distanceTo(expected), 1);
    }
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

/// A program that reads its input at the pixel only.
class PixelCopy : public ShaderFilter {
public:
    PixelCopy()
        : ShaderFilter("void main() { gl_FragColor = texture2D(inputImageTexture, textureCoordinate); }") {
        setReadsWholePixels(0);
    }
};

TEST(Filters, AProgramReadsTheNearestTexelOnlyAtTheSizeOfItsInput) {
    const PixelBufferPtr quadrants = test::makeQuadrants({2, 2});
    PixelCopy copy;
    EXPECT_EQ(test::meanDifference(*filtered(copy, quadrants), *quadrants), 0);
    // Stretched, the pixel between red and green is a blend of the two, as linear filtering gives it.
    copy.forceProcessingAtSize({4, 4});
    EXPECT_LE(test::colourAt(*filtered(copy, quadrants), 0.3, 0.1).distanceTo({191, 64, 0}), 2);
}

TEST(Filters, AProgramThatDoesNotCompileLetsThePictureThrough) {
    EXPECT_EQ(filtered(ShaderFilter("nonsense"), {1, 2, 3}), (Colour{1, 2, 3}));
}

}  // namespace
}  // namespace kx
