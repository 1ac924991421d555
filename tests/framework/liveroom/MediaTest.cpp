#include <cmath>

#include "platform/storage/Settings.h"
#include "tests/framework/liveroom/LiveRoomFixture.h"
#include "tests/support/Sandbox.h"
#include "tests/support/media/Clips.h"
#include "tests/support/media/Collected.h"
#include "tests/support/media/Pictures.h"
#include "tests/support/media/Recording.h"

namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

struct Media : LiveRoomFixture {
    // The views live only until this returns, though the streams play on. A failed ASSERT leaves
    // just this helper, and the calling case continues. Because heard() also accepts old lines, a
    // case that plays the same name again on one instance has to clear `reports->lines` first.
    void expectToPlay(const std::vector<std::string>& names) {
        std::vector<platform::ViewHandlePtr> views;
        for (const std::string& name : names) {
            views.push_back(std::make_shared<platform::ViewHandle>());
            views.back()->size.set({160, 120});
            ASSERT_TRUE(api->startPlayingStream(name, views.back()));
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            ASSERT_TRUE(heard("play 0 " + names[i]));
            // The play report may come before the first picture, so a null picture means "not yet"
            // rather than failure.
            EXPECT_TRUE(test::waitUntil([&] {
                const auto picture = views[i]->content().picture;
                return picture && test::quadrantsOf(*picture) == "RGBW";
            }));
        }
    }

    // Works for cases with one publish, since it looks at the first entry only; at(0) throws if
    // nothing was ever published. The recording's path stays empty until the server has finished
    // it, hence the wait. EXPECT is used because ASSERT cannot return from a function that yields
    // a value.
    test::Recording finishRecording() {
        api->stopPublishing();
        EXPECT_TRUE(test::waitUntil([&] { return !media.publishes().at(0).recording.empty(); }));
        return test::Recording(media.publishes().at(0).recording);
    }
};

TEST_F(Media, APublishIsReportedOnlyOnceTheRoomListsItAndMixes) {
    login();
    // A bare name is refused as the mix target; a full stream URL is accepted.
    EXPECT_FALSE(api->setMixStreamConfig({{kKeluMixStreamIDKey, "mix"}}));
    EXPECT_TRUE(api->setMixStreamConfig(
        {{kKeluMixStreamIDKey, media.url() + "/mix"}, {kKeluMixStreamResolution, platform::Size{360, 640}}}));
    service.http().script("/liveroom/stream", {.hold = true});
    publish(kKeluPublishWithMixing);
    // The mix is requested while the room's answer is still held back, so the empty list below
    // shows that the report waits for that answer and not for the requests.
    ASSERT_TRUE(called("/anchor/login") && called("/liveroom/stream") && called("/mix/start"));
    // Gives a premature report time to arrive; without it the check for no lines could pass too
    // early.
    test::settle();
    EXPECT_THAT(reports->lines, ElementsAre());

    service.http().release();
    ASSERT_TRUE(heard("publish 0 s1"));
    EXPECT_EQ(reports->urls.size(), 3U);
    EXPECT_THAT(reports->urls["rtmpList"], ElementsAre(testing::HasSubstr("/s1")));
    EXPECT_THAT(rooms.streamIds("r1"), ElementsAre("s1"));

    EXPECT_FALSE(api->updateMixInputStreams({{std::string(512, 'x')}}));
    // The four numbers are top, left, bottom, right, and the place in the list becomes the layer.
    // "guest" with 450, 210, 590, 350 is therefore expected as layer 1, left 210, top 450, right
    // 350, bottom 590.
    api->updateMixInputStreams({{"s1", 0, 0, 640, 360}, {"guest", 450, 210, 590, 350}});
    // The publish has already caused one /mix/start, so the test waits for a later one that names
    // the guest before it reads the rectangles.
    EXPECT_TRUE(test::waitUntil(
        [&] { return service.calls("/mix/start").back().text.find("guest") != std::string::npos; }));
    const nlohmann::json inputs = service.calls("/mix/start").back().body.at("MixInput");
    EXPECT_EQ(inputs.at(0).at("rect"),
              (nlohmann::json{{"layer", 0}, {"left", 0}, {"top", 0}, {"right", 360}, {"bottom", 640}}));
    EXPECT_EQ(inputs.at(1).at("rect"),
              (nlohmann::json{{"layer", 1}, {"left", 210}, {"top", 450}, {"right", 350}, {"bottom", 590}}));
    // An empty list ends the mix instead of sending a mix without inputs.
    api->updateMixInputStreams({});
    EXPECT_TRUE(called("/mix/stop"));

    const auto sample = test::scratchFolder() / "sample.mp4";
    test::runFfmpeg({"-i", media.url() + "/s1", "-an", "-frames:v", "1", sample});
    EXPECT_TRUE(test::Recording(sample).size == (platform::Size{360, 640}));
}

TEST_F(Media, AStreamThatTheRoomRefusesEnds) {
    login();
    service.http().script("/liveroom/stream", {.reply = {{.body = R"({"code":2002})"}}});
    publish();
    // The app sees 16777217, not the service's own code 2002, and the stream is taken off the
    // media server as well.
    EXPECT_TRUE(heard("publish 16777217 s1"));
    EXPECT_TRUE(test::waitUntil([&] { return !media.isLive("s1"); }));
}

// With a heartbeat each second instead of every ten, a failing heartbeat can end the publish while
// the room's answer is still held.
struct QuickHeartbeats : LiveRoomFixture {
    QuickHeartbeats() : LiveRoomFixture(1) {}
};

TEST_F(QuickHeartbeats, APublishThatEndsWhileTheRoomIsAskedIsNotAnnouncedByItsAnswer) {
    login();
    // Scripted replies are used up in order: this one holds the announcement, the next one answers
    // the removal.
    service.http().script("/liveroom/stream", {.hold = true});
    // The removal is answered without touching the room, so that the held announcement alone changes it,
    // whichever of the two the service gets to first.
    service.http().script("/liveroom/stream", {.reply = {{.body = R"({"code":0})"}}});
    service.http().script("/anchor/hb",
                          {.times = standins::HttpFault::always, .reply = standins::HttpReply{500}});
    publish();
    ASSERT_TRUE(called("/liveroom/stream"));
    ASSERT_TRUE(heard("publish 10 s1"));
    EXPECT_TRUE(called("/liveroom/stream", 2)) << "the stream is taken off the room";
    service.http().release();
    // The room answers the announcement before a later request.
    ASSERT_TRUE(test::waitUntil([&] { return !rooms.streamIds("r1").empty(); }));
    api->sendRoomMessage("after", 1, 1, 2, [&](int error, KeluText, auto) { reports->add("sent", error); });
    ASSERT_TRUE(heard("sent 0"));
    // The message was sent after the room had answered the announcement, so a "publish 0 s1"
    // caused by that answer would be in the list by now.
    EXPECT_THAT(reports->lines, ElementsAre("publish 10 s1", "sent 0"));
}

TEST_F(Media, AStopDoesNotEndThePublishThatFollowsIt) {
    login();
    publish();
    ASSERT_TRUE(heard("publish 0 s1"));
    api->stopPublishing();
    // Follows the stop without a wait, so that whatever the stop leaves to be done overlaps with
    // the new publish of the same stream.
    publish();
    ASSERT_TRUE(heard("publish 0 s1", 2));
    // Two lines in total: the stop itself reports nothing, and the second publish is not reported
    // as ended.
    EXPECT_EQ(reports->lines.size(), 2U);
}

TEST_F(Media, ThreeChannelsSurviveHastyStartsAndStops) {
    const auto ffmpeg = publishByFfmpeg({"a", "b", "c", "d"});
    login();
    // A stop has to give its channel back even when the start has not got anywhere yet. If one
    // round kept a channel, the three streams below would no longer fit.
    for (int round = 0; round < 10; ++round) {
        ASSERT_TRUE(api->startPlayingStream("a", nullptr) && api->stopPlayingStream("a"));
    }
    expectToPlay({"a", "b", "c"});
    // "a", "b" and "c" hold the three channels, so a fourth stream is refused at once.
    EXPECT_FALSE(api->startPlayingStream("d", nullptr));

    // Removes the first "play 0 b", which would otherwise satisfy the wait for the restarted
    // stream.
    reports->lines.clear();
    api->stopPlayingStream("a");
    api->stopPlayingStream("b");
    expectToPlay({"b", "d"});
    // "c" kept playing throughout and is not reported again, so the changes on the other two
    // channels left it alone.
    EXPECT_THAT(reports->lines, testing::UnorderedElementsAre("play 0 b", "play 0 d"));
}

TEST_F(Media, AKickOutLeavesTheMediaAndANewInstanceStartsAfresh) {
    const auto ffmpeg = publishByFfmpeg({"a", "b", "c"});
    login();
    publish();
    expectToPlay({"a"});
    ASSERT_TRUE(heard("publish 0 s1"));
    rooms.kick("r1", "u1");
    EXPECT_TRUE(heard("kick 16777219 r1"));
    EXPECT_TRUE(media.isLive("s1"));

    // The instance goes away right after the request, and the pending block has to go with it.
    api->takeSnapshotOfStream("a", [](const auto&) { FAIL() << "the block outlived its instance"; });
    api.reset();
    login();
    // A new stream name, because the "publish 0 s1" of the first instance is still in the list.
    api->startPublishing("s2", "", 0);
    // Needs all three channels, so a channel still held by the old instance would show here.
    expectToPlay({"a", "b", "c"});
    EXPECT_TRUE(heard("publish 0 s2"));
}

TEST_F(Media, SnapshotsShowWhatIsPlayedAndWhatTheCameraSees) {
    platform::settings().set("capture.camera", test::makeClip().string());
    const auto ffmpeg = publishByFfmpeg({"a"});
    login();
    const auto keep = [&](const std::string& name) {
        // Takes `name` by copy, since the block runs after keep() has returned and a reference
        // would dangle.
        return [this, name](const platform::PixelBufferPtr& image) {
            EXPECT_EQ(image->format(), platform::PixelFormat::rgba);
            reports->add(name.c_str(), image->width(), image->height(), test::quadrantsOf(*image));
        };
    };
    EXPECT_FALSE(api->takeSnapshotOfStream("a", keep("early")));
    expectToPlay({"a"});
    ASSERT_TRUE(api->takeSnapshotOfStream("a", keep("played")));
    // The snapshot has the stream's own size, 640 x 480, and not the 160 x 120 of the view it is
    // played in.
    EXPECT_TRUE(heard("played 640 480 RGBW"));

    api->startPreview();
    ASSERT_TRUE(api->takePreviewSnapshot(keep("preview")));
    EXPECT_TRUE(heard("preview 360 640 RGBW"));
}

TEST_F(Media, TheAppsSoundIsPublishedAndRecordedAndItsLocalMuteSparesThePublish) {
    struct AppSound : KeluLivePublisherDelegate, KeluAudioRecordDelegate {
        void onAuxCallback(std::uint8_t* data, int& length, int& sampleRate, int& channels) override {
            EXPECT_FALSE(platform::mainQueue().isCurrent());
            sampleRate = 48000;
            channels = 1;
            const std::span samples(reinterpret_cast<std::int16_t*>(data), length / sizeof(std::int16_t));
            for (std::int16_t& sample : samples) {
                // `phase` runs on from block to block, which keeps the tone free of jumps. A 500
                // Hz period is 96 samples at 48000 Hz; at phase 24, a quarter of it, the sample is
                // 8000.
                sample = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 500 * phase++ / sampleRate));
            }
        }
        void onAudioRecord(const std::vector<std::uint8_t>& data, int sampleRate, int channels,
                           int bitDepth) override {
            EXPECT_TRUE(platform::mainQueue().isCurrent());
            EXPECT_EQ(bitDepth, 16);
            EXPECT_EQ(sampleRate * channels, 48000 * 2);
            const std::span samples(reinterpret_cast<const std::int16_t*>(data.data()),
                                    data.size() / sizeof(std::int16_t));
            int peak = 0;
            for (const std::int16_t sample : samples) {
                // Widened to int first, because the magnitude of -32768 does not fit into 16 bits.
                peak = std::max(peak, std::abs(int{sample}));
            }
            peaks.push_back(peak);
        }
        /// Whether the last `count` recorded blocks all lie above or all below the level.
        bool lastAre(std::size_t count, bool loud) const {
            // False while fewer than `count` blocks exist, which also keeps the iterator within
            // the vector. The level of 2000 lies well between silence and the tone's peak of 8000.
            return peaks.size() >= count &&
                   std::all_of(peaks.end() - static_cast<std::ptrdiff_t>(count), peaks.end(),
                               [&](int peak) { return (peak > 2000) == loud; });
        }

        std::uint64_t phase = 0;  ///< On the engine's thread.
        std::vector<int> peaks;   ///< Of each recorded block.
    };
    // Both devices are silent, so a loud block can only come from onAuxCallback.
    platform::settings().set("capture.microphone", "silence");
    platform::settings().set("capture.speaker", "silence");
    const auto sound = std::make_shared<AppSound>();
    login();
    api->setPublisherDelegate(sound);
    api->setAudioRecordDelegate(sound);
    publish();
    // The publish reports now go to `sound`, which does not write them down, so the server is
    // asked instead of heard().
    ASSERT_TRUE(test::waitUntil([&] { return media.isLive("s1"); }));
    api->enableAux(true);
    api->enableAudioRecord(true);
    ASSERT_TRUE(test::waitUntil([&] { return sound->lastAre(5, true); }));

    api->muteAux(true);
    ASSERT_TRUE(test::waitUntil([&] { return sound->lastAre(25, false); }));
    // Publishes a further second after the mute has shown in the recorded blocks, more than the
    // half second examined below.
    test::runFor(1s);
    const test::Recording recording = finishRecording();
    const std::vector<std::int16_t> published = recording.sound({44100, 1});
    // Has to stop the case when the recording is too short, because the next check steps back
    // 22050 samples from the end.
    ASSERT_GT(published.size(), 44100U / 2);
    // The last half second was published after the mute.
    EXPECT_GT(*std::max_element(published.end() - 44100 / 2, published.end()), 2000);
}

TEST_F(Media, ExternalRenderingFillsTheAppsBuffer) {
    struct Renderer : KeluRenderDelegate {
        platform::PixelBufferPtr onCreateInputBufferWithWidth(int width, int height, int stride) override {
            EXPECT_FALSE(platform::mainQueue().isCurrent());
            // A row of the 640 pixel wide stream at 4 bytes a pixel: 640 * 4 = 2560.
            EXPECT_EQ(stride, 2560);
            return platform::PixelBuffer::create(platform::PixelFormat::bgra, {width, height});
        }
        void onPixelBufferCopyed(const platform::PixelBufferPtr& buffer, KeluText stream) override {
            pictures.add(stream + ' ' + test::quadrantsOf(*buffer));
        }
        test::Collected<std::string> pictures;
    };
    const auto ffmpeg = publishByFfmpeg({"a"});
    const auto renderer = std::make_shared<Renderer>();
    KeluLiveRoomApi::enableExternalRender(true);
    login();
    api->setRenderDelegate(renderer);
    // No view is given; the pictures go to the render delegate.
    api->startPlayingStream("a", nullptr);
    ASSERT_TRUE(renderer->pictures.waitFor(1));
    EXPECT_EQ(renderer->pictures.all().front(), "a RGBW");
}

TEST_F(Media, FedPicturesAndSoundArePublished) {
    KeluLiveRoomApi::prepareReplayLiveCapture();
    login();
    publish();
    constexpr int stepMs = 50;
    // 44100 * 50 / 1000 = 2205 samples, which is exactly 50 periods of the 1000 Hz tone, so
    // repeated blocks join without a jump.
    std::vector<std::int16_t> tone(44100 * stepMs / 1000);
    for (std::size_t i = 0; i < tone.size(); ++i) {
        tone[i] = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 1000 * i / 44100));
    }
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(tone.data()), tone.size() * sizeof tone[0]);
    const auto picture = test::makeQuadrants({360, 640});
    // Steps count as live once a first report is in, and 50 of them make 2.5 seconds of material.
    // The limit of 600 steps ends the loop after about 30 seconds if no report comes.
    for (int step = 0, liveSteps = 0; liveSteps < 50 && step < 600; ++step) {
        // Picture and sound of a step share one time, which advances with the real pace of the
        // loop: step 3 carries 1150.
        const KeluMediaTime time{1000 + step * stepMs};
        api->handleVideoInputSampleBuffer({picture, time});
        api->handleAudioInputSampleBuffer(
            {.data = bytes, .sampleRate = 44100, .channels = 1, .presentationTime = time},
            kKeluCapturedAudio);
        test::runFor(std::chrono::milliseconds(stepMs));
        liveSteps += reports->lines.empty() ? 0 : 1;
    }

    const test::Recording recording = finishRecording();
    ASSERT_TRUE(recording.picture(0));
    EXPECT_EQ(recording.picture(0)->size(), picture->size());
    EXPECT_EQ(test::quadrantsOf(*recording.picture(0)), "RGBW");
    EXPECT_THAT(recording.sound({44100, 1}), testing::Contains(testing::Gt(2000)));
}

TEST_F(Media, TheAppsCameraIsPublishedAndItsClientEndsWithTheInstance) {
    // One object is both factory and device. shared_from_this() requires that a shared_ptr already
    // owns it, hence make_shared below.
    struct Camera : KeluVideoCaptureDevice, KeluVideoCaptureFactory, std::enable_shared_from_this<Camera> {
        std::shared_ptr<KeluVideoCaptureDevice> kelu_create(KeluText) override { return shared_from_this(); }
        void kelu_destroy(const std::shared_ptr<KeluVideoCaptureDevice>&) override { ends.add(true); }
        void kelu_allocateAndStart(std::shared_ptr<KeluVideoCaptureClientDelegate> client) override {
            clients.add(client);
        }
        void kelu_stopAndDeAllocate() override { clients.all().back()->destroy(); }
        int kelu_startCapture() override { return 0; }
        int kelu_stopCapture() override { return 0; }

        test::Collected<std::shared_ptr<KeluVideoCaptureClientDelegate>> clients;
        test::Collected<bool> ends;
    };
    const auto camera = std::make_shared<Camera>();
    KeluLiveRoomApi::setVideoCaptureFactory(camera);
    login();
    publish();
    ASSERT_TRUE(camera->clients.waitFor(1));
    const auto picture = test::makeQuadrants({360, 640});
    // One picture every 66 ms roughly matches the time step / 15 that it carries. Twenty live
    // steps are wanted, and 400 steps are the limit.
    for (int step = 0, liveSteps = 0; liveSteps < 20 && step < 400; ++step) {
        camera->clients.all().back()->onIncomingCapturedData(picture, {step, 15});
        test::runFor(66ms);
        liveSteps += reports->lines.empty() ? 0 : 1;
    }
    const auto published = finishRecording().picture(0);
    ASSERT_TRUE(published);
    EXPECT_EQ(test::quadrantsOf(*published), "RGBW");

    api.reset();
    ASSERT_TRUE(camera->ends.waitFor(1));
    // The test still holds the client after the instance has gone; the case passes if this late
    // picture is simply tolerated.
    camera->clients.all().back()->onIncomingCapturedData(picture, {});
}

struct Filter : Media, testing::WithParamInterface<int> {};

TEST_P(Filter, TheAppsFilterPaintsThePreview) {
    // Offers both ways of filtering, and supportBufferType() tells which one the run is about:
    // onProcess() hands on a new white picture, while queueInputBuffer() whitens the buffer that
    // the client lent through dequeueInputBuffer().
    struct Painter : KeluVideoFilter, KeluVideoFilterFactory, std::enable_shared_from_this<Painter> {
        std::shared_ptr<KeluVideoFilter> kelu_create() override { return shared_from_this(); }
        int supportBufferType() override { return type; }
        void kelu_allocateAndStart(std::shared_ptr<KeluVideoFilterClient> given) override { client = given; }
        void kelu_stopAndDeAllocate() override { client->destroy(); }

        void onProcess(const platform::PixelBufferPtr& image, std::uint64_t time) override {
            client->onProcess(test::makePicture(image->size(), {255, 255, 255}), time);
        }
        platform::PixelBufferPtr dequeueInputBuffer(int width, int height, int stride) override {
            return client->dequeueInputBuffer(width, height, stride);
        }
        void queueInputBuffer(const platform::PixelBufferPtr& image, std::uint64_t time) override {
            std::fill_n(image->data(), image->byteCount(), 255);
            client->queueInputBuffer(image, time);
        }

        // GetParam() is static, so this local class may call it, but only while a parameterized
        // case is running.
        const int type = GetParam();
        // Null until kelu_allocateAndStart(); the other methods rely on that call having come
        // first.
        std::shared_ptr<KeluVideoFilterClient> client;
    };
    KeluLiveRoomApi::setVideoFilterFactory(std::make_shared<Painter>());
    // A preview needs an instance but no room, so there is no login.
    create();
    const auto view = std::make_shared<platform::ViewHandle>();
    view->size.set({90, 160});
    api->setPreviewView(view);
    api->startPreview();
    EXPECT_TRUE(test::waitUntil([&] {
        const auto picture = view->content().picture;
        return picture && test::quadrantsOf(*picture) == "WWWW";
    }));
}

// The empty prefix leaves the suite's name as plain "Filter"; the cases are told apart by the
// index of their value, 0 or 1.
INSTANTIATE_TEST_SUITE_P(, Filter, testing::Values(kKeluSyncFilter, kKeluAsyncFilter));

}  // namespace
