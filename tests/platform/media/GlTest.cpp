/*
 * Draws pictures through OpenGL and reads them back, so that a wrong colour, row order or current
 * context shows up as a changed picture. The tests share one path: a pixel buffer becomes a
 * texture, a program draws it into a framebuffer, and the framebuffer is read into a new buffer.
 * That path needs a current context, so a test opens a scope before it creates GL objects.
 */
#include <thread>

#include <gtest/gtest.h>

#include "platform/gl/GlFramebuffer.h"
#include "platform/gl/GlProgram.h"
#include "platform/media/PixelConversion.h"
#include "tests/support/media/Pictures.h"

namespace platform {
namespace {

// Clears the target first, so whatever the quad leaves uncovered reads as black and not as
// leftover memory.
PixelBufferPtr redraw(const PixelBuffer& picture, const GlQuad& positions = wholeViewport) {
    const GlProgram program(GlProgram::plainVertexShader, GlProgram::plainFragmentShader);
    const GlTexture texture(picture);
    GlFramebuffer target(picture.size());
    target.clear();
    program.setTexture("frame", texture, 1);
    program.draw(positions);
    return target.read();
}

TEST(Gl, PicturesComeBackUnchanged) {
    const GlContext::Scope scope(GlContext::create());
    PixelBufferPool pool;
    const PixelBufferPtr whole = test::makeQuadrants({64, 48});
    for (const PixelBufferPtr& picture :
         {whole, cropped(whole, {5, 3, 51, 41}), converted(whole, PixelFormat::nv12, whole->size(), pool)}) {
        EXPECT_EQ(test::meanDifference(*redraw(*picture), *picture), 0);
    }
    // The quad spans y from -1 to 0, half of the viewport. The red lands in the first rows read
    // back, so y = -1 is the first row in memory and no flip is needed.
    const GlQuad firstRows{-1, -1, 1, -1, -1, 0, 1, 0};
    EXPECT_EQ(test::quadrantsOf(*redraw(*test::makePicture({8, 8}, {255, 0, 0}), firstRows)), "RRKK");
}

TEST(Gl, ContextsNestAndMoveBetweenThreads) {
    const auto context = GlContext::create();
    std::optional<GlFramebuffer> target;
    {
        const GlContext::Scope scope(context);
        target.emplace(Size{8, 8});
        const GlProgram program(
            GlProgram::plainVertexShader,
            "uniform lowp vec3 colour; void main() { gl_FragColor = vec4(colour, 1.0); }");
        {
            // The inner scope makes another context current. When it ends the outer one must be
            // current again, or the program below would be used in a context that does not know
            // it.
            const GlContext::Scope inner(GlContext::create());
            EXPECT_EQ(test::quadrantsOf(*redraw(*test::makeQuadrants({8, 8}))), "RGBW");
        }
        program.setVector("colour", {0, 0, 1});
        program.draw();
    }
    EXPECT_EQ(GlContext::current(), nullptr);
    // The temporary thread is joined at the end of this statement, so the captured locals outlive
    // it. The context can be made current there because this thread has let go of it.
    std::jthread([&] {
        const GlContext::Scope scope(context);
        EXPECT_EQ(test::quadrantsOf(*target->read()), "BBBB");
    });
}

TEST(Gl, FailuresAreReported) {
    const GlContext::Scope scope(GlContext::create());
    using enum GlProgram::Failure;
    EXPECT_EQ(GlProgram("nonsense", GlProgram::plainFragmentShader).failure(), vertexShader);
    // Both shaders compile here. The failure appears only when they are joined, as this vertex
    // shader writes nothing but a position.
    EXPECT_EQ(GlProgram("void main() { gl_Position = vec4(0.0); }", GlProgram::plainFragmentShader).failure(),
              link);
    const GlProgram broken(GlProgram::plainVertexShader, "void main() { gl_FragColor = missing; }");
    EXPECT_EQ(broken.failure(), fragmentShader);
    EXPECT_NE(broken.log().find("missing"), std::string::npos);
    EXPECT_FALSE(GlTexture().allocate({1 << 20, 1}));
    EXPECT_EQ(GlFramebuffer({0, 0}).read(), nullptr);
}

}  // namespace
}  // namespace platform
