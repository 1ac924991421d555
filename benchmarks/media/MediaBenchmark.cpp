// The CPU time that each stage of the video path takes for one 720 x 1280 picture.

#include <stdexcept>
#include <vector>

#include "benchmarks/support/Figures.h"
#include "platform/capture/Camera.h"
#include "platform/codec/H264Encoder.h"
#include "platform/core/MainQueue.h"
#include "platform/gl/GlFramebuffer.h"
#include "platform/gl/GlProgram.h"
#include "platform/storage/Settings.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"
#include "tests/support/media/Clips.h"

namespace {

using namespace platform;
using Pictures = std::vector<PixelBufferPtr>;

constexpr Size size{720, 1280};
constexpr int frameRate = 24;
// Three seconds at 24 pictures a second. It is also the divisor of each figure, so work that is
// measured must handle exactly this many.
constexpr int pictureCount = 72;

// Gives the CPU milliseconds for one picture: 0.36 s spent over 72 pictures is reported as 5.
// Whatever `work` sets up inside itself is spread over the pictures too.
template <typename Work>
void measure(std::string_view figure, Work work) {
    const double before = bench::cpuSeconds();
    work();
    bench::report(figure, 1000 * (bench::cpuSeconds() - before) / pictureCount);
}

/// Keeping the pictures defeats the camera's pool, so a measurement passes no `kept`.
void capture(const std::string& source, Pictures* kept = nullptr) {
    settings().set("capture.camera", source);
    // Declared before the camera, whose callback refers to it, so that it outlives the camera.
    int count = 0;
    Camera camera({.frameRate = frameRate});
    const CaptureResult started = camera.start(mainQueue(), [&](const VideoSample& sample) {
        ++count;
        if (kept) {
            kept->push_back(sample.pixels);
        }
    });
    if (!started || !test::waitUntil([&] { return count == pictureCount; })) {
        throw std::runtime_error("No pictures from " + source);
    }
}

void measureShader(const Pictures& pictures) {
    // The context has to be current before the program, texture and framebuffer are made, and as
    // the first local it is released last, after they are destroyed.
    const GlContext::Scope scope(GlContext::create());
    const GlProgram program(GlProgram::plainVertexShader, GlProgram::plainFragmentShader);
    GlTexture texture;
    GlFramebuffer target(size);
    // The objects are made once, outside the measurement; upload, draw and reading back are
    // repeated for each picture and make up the round trip.
    measure("media.shader_round_trip_cpu_ms", [&] {
        for (const PixelBufferPtr& picture : pictures) {
            texture.upload(*picture);
            program.setTexture("frame", texture);
            program.draw();
            target.read();
        }
    });
}

void measureEncoder(const Pictures& pictures) {
    // The callback drops what is encoded, so the figure holds no cost of storing or sending it.
    const auto encoder = H264Encoder::create(size, [](CodecStatus, const H264Sample&) {}).session;
    encoder->setProfile(H264Profile::main);
    encoder->setRate({1'200'000, frameRate});
    measure("media.encode_cpu_ms", [&] {
        for (const PixelBufferPtr& picture : pictures) {
            encoder->encode(picture, 0);
        }
        // Inside the measurement, so that pictures the encoder still holds are finished and
        // counted.
        encoder->completeFrames();
    });
}

}  // namespace

int main() {
    const test::Sandbox sandbox;
    const std::string clip =
        test::makeClip({.picture = test::Clip::Picture::moving, .size = size, .frameRate = frameRate});
    measure("media.generated_camera_cpu_ms", [] { capture("generated"); });
    measure("media.file_camera_cpu_ms", [&] { capture(clip); });
    Pictures pictures;
    // A separate capture, outside any measurement, fills the list that the shader and the encoder
    // then both work through from memory, without the camera's cost.
    capture(clip, &pictures);
    measureShader(pictures);
    measureEncoder(pictures);
}
