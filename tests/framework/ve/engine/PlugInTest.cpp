// The whole engine, with an app's own devices, filters and renderer.

#include <atomic>
#include <random>

#include <gmock/gmock.h>

#include "framework/ve/engine/base/Timer.h"
#include "framework/ve/modules/vcap/plugins/MediaCapture.h"
#include "framework/ve/modules/vcap/plugins/VideoFilter.h"
#include "platform/media/PixelConversion.h"
#include "standins/base/Relay.h"
#include "tests/support/engine/EngineRig.h"
#include "tests/support/media/Pictures.h"
#include "tests/support/media/Sounds.h"

namespace AVE {
namespace {

using namespace std::chrono_literals;
using platform::PixelBufferPtr;
using testing::HasSubstr;

// The engine keeps a plug-in for the process: each case takes its own away again when it ends, so that the
// next case's engine does not find, and start, a device of a case that has gone.
template <auto install>
struct Installed {
    template <typename PlugIn>
    explicit Installed(PlugIn plugIn) {
        install(std::move(plugIn));
    }
    // A copy would clear the engine's slot when it ended, while the first object still counted on
    // being installed.
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;
    ~Installed() { install(nullptr); }
};

// A factory and its one device, which calls `feed` every 20 ms with the time, and counts the calls.
template <typename Factory, typename Device>
struct Source : Factory, Device {
    using Client = typename Device::Client;

    // The timer starts only in StartCapture. Its callback dereferences the client, so
    // AllocateAndStart has to come first. The first call passes a time of 5020.
    Source(int bufferType, std::function<void(Client&, int timeMs)> feed)
        : bufferType(bufferType), timer("app", 20ms, [this, feed] {
              ++fed;
              feed(*client, timeMs += 20);
          }) {}

    // The object is its own device and belongs to the test, so each name gets the same device and
    // Destroy has nothing to free.
    Device* Create(const std::string&) override { return this; }
    void Destroy(Device*) override {}
    void AllocateAndStart(std::shared_ptr<Client> given) override { client = std::move(given); }
    // The client is told to end, but the pointer stays until the next AllocateAndStart replaces
    // it, so one source can serve several engines in turn.
    void StopAndDeAllocate() override { client->Destroy(); }
    int SupportBufferType() override { return bufferType; }
    int StartCapture() override {
        timer.Start();
        return 0;
    }
    int StopCapture() override {
        timer.Stop();
        return 0;
    }

    const int bufferType;
    std::shared_ptr<Client> client;
    int timeMs = 5000;
    std::atomic<int> fed = 0;
    // This stays the last member: members are destroyed in reverse order, so the timer goes before
    // the client, the time and the count that its callback uses.
    CTimer timer;
};

struct VideoSource : Source<VideoCaptureFactory, VideoCaptureDeviceBase> {
    /// Sends the BGRA pictures that `draw` gives as frames in memory.
    VideoSource(int rotation, std::function<PixelBufferPtr()> draw)
        : Source(memoryBuffers | pixelBuffers,
                 [=](Client& client, int timeMs) {
                     // The local pointer keeps the picture alive until the callback returns, since
                     // the client is handed only an address and a length.
                     const PixelBufferPtr picture = draw();
                     const VideoCaptureFormat format{picture->width(),
                                                     picture->height(),
                                                     {picture->stride()},
                                                     rotation,
                                                     VideoCaptureFormat::Pixels::bgra};
                     // The interface is a variant. If the client held another alternative than the
                     // callback for frames in memory, std::get would throw.
                     std::get<VideoCaptureCallback*>(client.GetInterface())
                         ->OnIncomingCapturedData({picture->data(), picture->byteCount()}, format, timeMs,
                                                  1000);
                 }),
          installed(this) {}

    SupportsVideoCapture* GetInterface() override { return nullptr; }

    // As a member of the derived class this is set up after the whole base and goes before it. The
    // engine therefore cannot find a source that is half built, or one whose timer has gone.
    const Installed<&CEngine::SetVideoCaptureFactory> installed;
};

// Answers every picture with the quadrants.
struct QuadrantFilter : VideoFilterFactory, VideoFilter, VideoFilterCallback, VideoBufferPool {
    explicit QuadrantFilter(int bufferType) : bufferType(bufferType), installed(this) {}

    VideoFilter* Create() override { return this; }
    void Destroy(VideoFilter*) override {}
    void AllocateAndStart(std::shared_ptr<Client> given) override { client = std::move(given); }
    void StopAndDeAllocate() override { client->Destroy(); }
    int SupportBufferType() override { return bufferType; }
    // This choice decides the path of the pictures. With pixelBuffers alone the engine gets a pool
    // to write into and the answer goes out through the client's pool. With a further bit set the
    // values differ, and the engine calls OnProcess instead.
    Input GetInterface() override {
        return bufferType == pixelBuffers ? Input(static_cast<VideoBufferPool*>(this))
                                          : Input(static_cast<VideoFilterCallback*>(this));
    }

    // The answer is given before the call returns and carries the time stamp of the picture it
    // replaces.
    void OnProcess(const PixelBufferPtr&, std::uint64_t timestamp) override {
        std::get<VideoFilterCallback*>(client->GetInterface())->OnProcess(quadrants, timestamp);
    }

    int DequeueInputBuffer(int, int, int) override { return 0; }
    // What is written here is never read. Each call makes a new picture, and QueueInputBuffer
    // answers with the quadrants whatever came in.
    PixelBufferPtr GetInputBuffer(int) override { return test::makePicture({360, 640}, {}); }
    void QueueInputBuffer(int, int width, int height, int stride, std::uint64_t timestamp) override {
        VideoBufferPool& pool = *std::get<VideoBufferPool*>(client->GetInterface());
        // Nothing has been dequeued yet in this call, and an index that the pool did not hand out
        // has to give null.
        EXPECT_EQ(pool.GetInputBuffer(4), nullptr);
        // A negative index means that there is no buffer to fill, and the picture then goes
        // without an answer. Otherwise the order is fixed: dequeue, write the pixels, then queue
        // under the same index.
        if (const int index = pool.DequeueInputBuffer(width, height, stride); index >= 0) {
            platform::copyPixels(*quadrants, *pool.GetInputBuffer(index));
            pool.QueueInputBuffer(index, width, height, stride, timestamp);
        }
    }

    const int bufferType;
    const PixelBufferPtr quadrants = test::makeQuadrants({360, 640});
    std::shared_ptr<Client> client;
    // Declared last, so that the filter is complete when the engine learns of it and is withdrawn
    // before its members go.
    const Installed<&CEngine::SetVideoFilterFactory> installed;
};

// The caller installs its plug-ins first, because the engine lives only inside this function.
// Waiting for 15 pictures makes sure that the recording has the fourth one, which the cases look
// at.
test::Recording publishBriefly() {
    test::EngineRig engine;
    engine.publish();
    engine.awaitPictures(15);
    return engine.stopPublishing();
}

TEST(PlugIns, FramesInMemoryAreTurnedCutAndScaledForEitherEncoder) {
    // Turned by 90 degrees, the 400 x 300 picture stands 300 x 400. That is too wide for 360 x
    // 640, so a part of 225 x 400 is enlarged 1.6 times.
    VideoSource source(90, [picture = test::makeQuadrants({400, 300})] { return picture; });
    for (const std::string hardware : {"false", "true"}) {
        CEngine::SetConfig("video_hw_encoder=" + hardware);
        // The source outlives both rounds, so its count has to begin anew with each engine for the
        // bound below to hold.
        source.fed = 0;
        const test::Recording recording = publishBriefly();
        EXPECT_EQ(recording.size, (platform::Size{360, 640}));
        // Of the app's 50 frames a second, no more go out than the 15 asked for. A busy machine drops more,
        // and when the sound lags, the pictures' times wait for it and bunch up.
        EXPECT_LE(recording.video.packets.size(), source.fed * 15 / 50 + 2);
        EXPECT_GE(recording.video.packetsPerSecond(), 3);
        // The quadrants are named row by row. A clockwise turn of RG over BW puts B and R on top
        // and W and G below.
        EXPECT_EQ(test::quadrantsOf(*recording.picture(3)), "BRWG");
    }
}

TEST(PlugIns, AMediaDeviceSuppliesPictureAndBothSoundStreams) {
    platform::PixelBufferPool pool;
    const auto picture =
        platform::converted(test::makeQuadrants({640, 360}), platform::PixelFormat::nv12, {640, 360}, pool);
    // Each block is as long as the timer's step, so the tone has no gaps. At 16 kHz in mono that
    // is 320 samples of two bytes, hence 640 bytes. Both tones fit whole periods into 20 ms, 20
    // and 10 of them, and join without a click.
    const auto sendTone = [](AudioCaptureCallback& sink, platform::AudioFormat format, double hz,
                             AudioBufferType type, int timeMs) {
        const auto tone = test::makeTone(format, hz, 0.02, 8000);
        sink.OnCapturedAudioData({reinterpret_cast<const std::uint8_t*>(tone.data()), 2 * tone.size()},
                                 {format.sampleRate, format.channels, 16}, type, timeMs);
    };
    // The callback refers to the picture and to sendTone, which are declared earlier and so
    // outlive the source.
    Source<MediaCaptureFactory, MediaCaptureDevice> source(pixelBuffers, [&](auto& client, int timeMs) {
        client.GetVideoInterface().OnIncomingCapturedData(picture, timeMs);
        sendTone(client.GetAudioInterface(), {48000, 2}, 1000, AudioBufferType::primary, timeMs);
        sendTone(client.GetAudioInterface(), {16000, 1}, 500, AudioBufferType::second, timeMs);
    });
    const Installed<&CEngine::SetMediaCaptureFactory> installed(&source);
    const test::Recording recording = publishBriefly();
    EXPECT_EQ(test::quadrantsOf(*recording.picture(3)), "RGBW");
    // The two tones are equally loud, so an even mix gives each about half. A stream that was
    // lost, or drowned by the other, would fall below 0.3.
    EXPECT_GT(test::toneShare(recording.sound(), {44100, 1}, 1000), 0.3);
    EXPECT_GT(test::toneShare(recording.sound(), {44100, 1}, 500), 0.3);
}

TEST(PlugIns, SynchronousAndAsynchronousFiltersFeedTheStream) {
    // The entries must share one type for the list to be deduced, and the plus gives an int like
    // the expression beside it.
    for (const int bufferType : {synchronousPixelBuffers | pixelBuffers, +pixelBuffers}) {
        const QuadrantFilter filter(bufferType);
        EXPECT_EQ(test::quadrantsOf(*publishBriefly().picture(3)), "RGBW") << bufferType;
    }
}

TEST(PlugIns, ExternalRenderingGetsTheLocalAndThePlayedPicture) {
    VideoSource source(0, [picture = test::makeQuadrants({360, 640})] { return picture; });
    test::Collected<std::string> pictures;
    // Installed before the engine is made and withdrawn after it has ended, as locals go in
    // reverse order. The callback and the list it fills are therefore there for the engine's whole
    // life.
    const Installed<&CEngine::SetVideoDataCallback> installed(
        [&](auto pixels, int channel, int width, int height, const auto& strides) {
            const auto picture =
                platform::PixelBuffer::wrap(platform::PixelFormat::bgra, {width, height},
                                            {{{const_cast<std::uint8_t*>(pixels.data()), strides[0]}}});
            pictures.add(std::to_string(channel) + " " + std::to_string(pixels.size()) + " " +
                         test::quadrantsOf(*picture));
        });
    test::EngineRig engine;
    engine.publish();
    engine.play(engine.server.url() + "/s1", 1);
    // The channel is -1 for the local picture and 1 for the one played, as asked for in play. The
    // size is 360 x 640 x 4 = 921600 bytes, so the rows come without padding.
    for (const std::string wanted : {"-1 921600 RGBW", "1 921600 RGBW"}) {
        EXPECT_TRUE(test::waitUntil([&] { return std::ranges::count(pictures.all(), wanted) > 0; }))
            << wanted;
    }
}

TEST(Congestion, LowersBitrateAndFrameRateInStepsAndRecovers) {
    // Noise hardly compresses, so the encoder has to use the bit rate it is given and the slow
    // link fills up. The generator starts from its default seed, which makes the pictures the same
    // in every run.
    VideoSource noise(0, [random = std::minstd_rand()]() mutable {
        const auto picture = test::makePicture({48, 80}, {});
        // Without std::ref the algorithm would advance a copy of the generator, and all pictures
        // would be alike.
        std::generate_n(picture->data(), picture->byteCount(), std::ref(random));
        return picture;
    });
    // Declared before the engine, so that no part of the engine's life runs on a moving clock.
    // Later steps come when the test advances the time.
    const test::FrozenClock frozen;
    test::EngineRig engine;
    // The engine publishes through the relay instead of straight to the server, which lets the
    // test narrow the link while the stream runs.
    standins::Relay relay(engine.server.port());
    engine->EnableBandwidthEst(true);
    engine->EnableRateControl(true);
    engine.publish("rtmp://127.0.0.1:" + std::to_string(relay.port()) + "/live/s1");
    const auto bitrate = [&] {
        CEngine::CNetworkStat stat;
        engine->GetNetworkStat(stat);
        return stat.rcVideoBps;
    };
    engine.awaitPictures(30);

    // This allows 37'500 bytes a second, half of what a stream of 600'000 bits a second needs.
    relay.setBytesPerSecond(300'000 / 8);
    ASSERT_TRUE(test::waitUntil([&] { return bitrate() == 480'000; }));
    test::advance(3s);
    ASSERT_TRUE(test::waitUntil([&] { return bitrate() == 400'000; }));
    // The first step lowers only the bit rate. The frame rate falls from 15 to 10 with the second.
    EXPECT_THAT(engine.log.lines("vrc dec"),
                testing::ElementsAre(HasSubstr("fps:15-15"), HasSubstr("fps:15-10")));

    // Zero lifts the limit, and the bit rate is expected to climb again.
    relay.setBytesPerSecond(0);
    // Each round needs a rise within 5 s of simulated time. A bit rate that stands still ends the
    // test at the assertion instead of looping for ever.
    for (int before = bitrate(); before < 600'000; before = bitrate()) {
        test::advance(5s);
        ASSERT_TRUE(test::waitUntil([&] { return bitrate() > before; }));
    }
    // The frame rate may return to 15 in this step or in an earlier one, so both starting values
    // are accepted, but the last step has to end at 15 and 600000.
    EXPECT_THAT(engine.log.lines("vrc inc").back(), testing::ContainsRegex("fps:1[05]-15 bps:[0-9]+-600000"));
}

}  // namespace
}  // namespace AVE
