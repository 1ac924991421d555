/*
 * Draws small synthetic pictures through the GPU stages, reads the pixels back and compares them
 * with known results; the last test checks I420Fitter without the GL fixture. The fixture's
 * helpers upload a picture, run it through one VideoCapFilter and measure what comes out. That
 * filter keeps its settings between calls, so the order of the setters within a test matters. Two
 * tests provoke failures and compare the error lines that each stage logs.
 */
#include <thread>
#include <tuple>

#include <gmock/gmock.h>

#include "framework/ve/modules/codecs/RawVideo.h"
#include "framework/ve/modules/vcap/beauty/VideoCapFilter.h"
#include "framework/ve/modules/vcap/external/I420Fitter.h"
#include "framework/ve/modules/vrnd/EGLBlitter.h"
#include "platform/gl/GlContext.h"
#include "tests/support/engine/EngineRig.h"
#include "tests/support/media/Pictures.h"

namespace AVE {
namespace {

using platform::PixelBufferPtr;
using platform::Size;
using test::Colour;

class GpuStages : public testing::Test {
protected:
    // Columns of two greys, one pixel wide each.
    static PixelBufferPtr stripes(int darker, int lighter) {
        const auto picture = test::makePicture({32, 32}, {});
        for (std::size_t byte = 0; byte < picture->byteCount(); ++byte) {
            // Every fourth byte is alpha and stays at 255; byte / 4 is the pixel's index, so bytes
            // 0 to 2 get the darker grey and bytes 4 to 6 the lighter. The width of 32 is even, so
            // each row starts with the darker grey again and the stripes stand upright.
            picture->data()[byte] = byte % 4 == 3 ? 255 : byte / 4 % 2 == 0 ? darker : lighter;
        }
        return picture;
    }

    // Takes the first channel of pixel 16, a darker column, from that of pixel 17, a lighter one,
    // both in the first row. stripes(140, 150) measures 10 untouched; a smaller result means
    // smoothing, a larger one sharpening.
    static int contrast(const PixelBufferPtr& picture) {
        return picture->data()[4 * 17] - picture->data()[4 * 16];
    }

    PixelBufferPtr beautified(const PixelBufferPtr& picture, int features) {
        const platform::GlTexture texture(*picture);
        chain.doEnableBeautifying(features);
        return chain.doRender(GlPicture(texture, picture)).lock();
    }

    // Declared before the chain, so that the context exists when the chain is built and outlasts
    // it on destruction.
    const platform::GlContext::Scope scope{platform::GlContext::create()};
    VideoCapFilter chain;
};

TEST_F(GpuStages, TheBlitterTurnsAndFlips) {
    EGLBlitter blitter;
    const auto picture = test::makeQuadrants({64, 32});
    // Read each expected string as two rows of two. Flips of 8 give RG over BW; without the 8 the
    // rows change places, and 1 more swaps the columns. A turn of 90 gives GW over RB, and adding
    // 4 mirrors that to WG over BR.
    for (const auto& [degrees, flips, expected] : {std::tuple{0, 8, "RGBW"},
                                                   {0, 0, "BWRG"},
                                                   {0, 9, "GRWB"},
                                                   {90, 8, "GWRB"},
                                                   {90, 12, "WGBR"},
                                                   {-90, 8, "BRWG"},
                                                   {180, 8, "WBGR"}}) {
        ASSERT_EQ(blitter.updateCoords({32, 64}, picture->size(), 1, degrees, flips), 0);
        EXPECT_EQ(test::quadrantsOf(*blitter.blit(*picture)->lock()), expected) << degrees << " " << flips;
    }
    // A target without height is refused, and the refusal also replaces the good coordinates from
    // the loop: the next blit yields nothing.
    EXPECT_EQ(blitter.updateCoords({32, 0}, {8, 8}, 1, 0, 8), -1);
    EXPECT_FALSE(blitter.blit(*test::makeQuadrants({8, 8})));
}

TEST_F(GpuStages, EachBeautyFeatureDoesItsOwnWork) {
    const auto skin = stripes(140, 150);
    chain.doSetPolishStep(1);
    // With no feature and no custom filter set, the chain hands back the very picture it was
    // given.
    EXPECT_EQ(beautified(skin, 0), skin);
    EXPECT_EQ(contrast(beautified(skin, 4)), 10);
    EXPECT_NEAR(contrast(beautified(skin, VideoCapFilter::polish)), 6, 1);
    // The same difference of 10 that polish brings down to about 6 at 140 and 150 must survive at
    // 20 and 30, and a difference of 140 must survive whole: polish depends on both the brightness
    // and the size of the step.
    EXPECT_EQ(contrast(beautified(stripes(20, 30), VideoCapFilter::polish)), 10) << "too dark to be skin";
    EXPECT_EQ(contrast(beautified(stripes(60, 200), VideoCapFilter::polish)), 140) << "an edge";
    EXPECT_NEAR(contrast(beautified(skin, VideoCapFilter::sharpen)), 26, 1);
    EXPECT_NEAR(beautified(stripes(100, 100), VideoCapFilter::whiten)->data()[0], 129, 1);
    EXPECT_EQ(test::quadrantsOf(*beautified(test::makeQuadrants({64, 48}), 9)), "RGBW");

    const auto colour = test::makePicture({8, 8}, {100, 80, 60});
    // The custom filter works although the features are 0. It stays set in the chain until the
    // next call replaces it, and 14 brings back the untouched picture.
    chain.doSetCustomizedFilter(11);
    EXPECT_LE(test::colourAt(*beautified(colour, 0), 0.5, 0.5).distanceTo({103, 81, 0}), 1);
    chain.doSetCustomizedFilter(14);
    EXPECT_EQ(beautified(colour, 0), colour);
}

TEST_F(GpuStages, TheFiltersOutsideTheChainDraw) {
    const platform::GlTexture input(*stripes(100, 200));
    const platform::GlTexture grey(*stripes(64, 64));
    platform::GlFramebuffer target({32, 32});
    // Clears the target first, so that what is read back comes from this draw alone. The rvalue
    // reference lets temporaries be passed in; nothing is moved out of the filter.
    const auto drawn = [&](VideoProcessFilter&& filter) {
        target.clear();
        filter.draw(input, VideoProcessFilter::Pass::horizontal, &grey);
        return target.read();
    };
    EXPECT_EQ(contrast(drawn(VideoProcessPassThroughFilter())), 100);
    // The first pixel is 100 and the overlay 64; the usual overlay blend for dark values gives 2 *
    // 100 * 64 / 255, about 50.
    EXPECT_NEAR(drawn(VideoProcessOverlayFilter())->data()[0], 50, 1);
    VideoProcessGaussianBlurFilter blur;
    blur.stepOffset = 1;
    for (const int radius : {4, 17}) {
        blur.setBlurRadisAndSigma(radius, radius / 2.0F);
        // A wide enough blur evens the columns of 100 and 200 out to their mean, 150. The
        // std::move is only a cast here, so the same blur serves the second radius.
        EXPECT_NEAR(drawn(std::move(blur))->data()[4 * 16], 150, 2) << radius;
    }
}

// The watermark speaks of its fragment shader as the blitter does.
TEST_F(GpuStages, EachStageLogsAFailedProgramInItsOwnWords) {
    constexpr std::string_view broken = "void main() { broken; }";
    // Compiles by itself but hands nothing on to the fragment shader, so the failure comes at the
    // link step.
    constexpr std::string_view unlinkable = "void main() { gl_Position = vec4(0.0); }";
    const std::string_view plainFragment = platform::GlProgram::plainFragmentShader;
    const std::string_view plainVertex = platform::GlProgram::plainVertexShader;
    const std::tuple<GlStage, std::string_view, std::string_view, const char*> cases[] = {
        {GlStage::waterMark, broken, plainFragment, "[ERROR] watermark: compile vertex shader error\n"},
        {GlStage::waterMark, plainVertex, broken, "[ERROR] eglblitter: compile fragment shader error\n"},
        {GlStage::waterMark, unlinkable, plainFragment, "[ERROR] watermark: link program error\n"},
        {GlStage::blitter, broken, plainFragment, "[ERROR] eglblitter: compile vertex shader error\n"},
        {GlStage::blitter, unlinkable, plainFragment, "[ERROR] eglblitter: link program error\n"},
        {GlStage::filter, plainVertex, broken, "[ERROR] vcap filter: compile fragment shader error\n"},
    };
    for (const auto& [stage, vertex, fragment, line] : cases) {
        // A new log for each case, so that ElementsAre also proves that a failed compile is not
        // followed by a second error line.
        const test::EngineLog log;
        // The fragment shader goes before the vertex shader here, the reverse of the order in the
        // cases.
        EXPECT_FALSE(makeProgram(stage, fragment, vertex).isLinked());
        EXPECT_THAT(log.lines("[ERROR]"), testing::ElementsAre(line));
    }
    const test::EngineLog log;
    // A GL context is current only on its own thread, so on this one no program can be created at
    // all. The join makes sure that the line is logged before it is looked for.
    std::jthread([] { EXPECT_FALSE(makeProgram(GlStage::blitter).isLinked()); }).join();
    EXPECT_THAT(log.lines("[ERROR]"), testing::ElementsAre("[ERROR] eglblitter: create program error\n"));
}

TEST_F(GpuStages, EachStageLogsAPictureThatTheDriverRefusesInItsOwnWords) {
    // 1 << 20 is 1048576 pixels, wider than the driver is expected to allow for a texture.
    constexpr platform::Size tooWide{1 << 20, 16};
    const std::pair<GlStage, const char*> cases[] = {
        {GlStage::filter, "[ERROR] vcap filter: create texture error["},
        {GlStage::waterMark, "[ERROR] watermark: create texture error["},
        {GlStage::blitter, "[ERROR] eglblitter: create texture error["},
        {GlStage::view, "[ERROR] watermark: create texture error["},
    };
    for (const auto& [stage, line] : cases) {
        const test::EngineLog log;
        RenderTarget target(stage);
        EXPECT_EQ(target.begin(tooWide), nullptr);
        EXPECT_THAT(log.lines("[ERROR]"), testing::ElementsAre(testing::StartsWith(line)));
    }
}

TEST(I420Fitter, CutsToMultiplesOfEightAndRefusesWhatDoesNotFit) {
    using Pixels = VideoCaptureFormat::Pixels;
    // At the full height of 720 the target's shape asks for 720 * 360 / 640 = 405 columns, which
    // are cut to 400, the multiple of eight below. The next source, turned by 90, already has the
    // target's shape and loses nothing.
    EXPECT_EQ(I420Fitter::intermediateSize({1280, 720}, {360, 640}), (Size{400, 720}));
    EXPECT_EQ(I420Fitter::intermediateSize({1280, 720, {}, 90}, {720, 1280}), (Size{720, 1280}));

    const auto source = test::makeQuadrants({64, 48});
    const std::span<const std::uint8_t> data(source->data(), source->byteCount());
    const auto target = platform::PixelBuffer::create(platform::PixelFormat::i420, {32, 32});
    I420Fitter fitter;
    // The negative height marks rows stored bottom up, so the quadrants come out with their rows
    // swapped. The stride of 256 is 64 pixels of four bytes; 48 such rows need 12288 bytes, which
    // is why 1000 are refused below.
    ASSERT_TRUE(fitter.fit(data, {64, -48, {256}, 0, Pixels::bgra}, *target));
    EXPECT_EQ(test::quadrantsOf(*target), "BWRG");
    EXPECT_FALSE(fitter.fit(data.first(1000), {64, 48, {256}, 0, Pixels::bgra}, *target));
    EXPECT_FALSE(fitter.fit(data, {64, 48, {256}, 0, Pixels::unknown}, *target));
    EXPECT_EQ(pictureIn({.planes = {source->data()}, .capacity = 1000}, formatOf(*source)), nullptr);
}

}  // namespace
}  // namespace AVE
