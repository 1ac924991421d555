// The process's AV layer with a real engine, as user u1 in channel c1, and the stand-ins that it talks to.
// Its media pass through a relay that a test can break.
#pragma once

#include <gmock/gmock.h>

#include "framework/av/KeluAVApi.h"
#include "standins/base/ChildProcess.h"
#include "standins/base/Relay.h"
#include "standins/media/HttpFlvServer.h"
#include "standins/stream/StreamService.h"
#include "tests/support/Sandbox.h"
#include "tests/support/framework/ServiceFixture.h"
#include "tests/support/media/Clips.h"
#include "tests/support/media/Collected.h"
#include "tests/support/media/Recording.h"

namespace KELU::AV {

class AVFixture : public testing::Test,
                  protected test::ServiceFixture,
                  private IKeluLiveCallback,
                  private IKeluLiveEventCallback {
protected:
    AVFixture();
    /// Before any destructor, so that no report can reach a fixture that is being destroyed.
    void TearDown() override;

    /// Initialises the layer, waits for its init data and logs in.
    void start();
    /// Uninitialises it and destroys the engine.
    void stop();
    /// Publishes s1 and waits for its BEGIN.
    void publish(const std::string& mixTarget = "", int flag = 0);
    /// Somebody else's stream, for as long as the result lives.
    std::unique_ptr<standins::ChildProcess> publishByFfmpeg(const std::string& stream,
                                                            const test::Clip& clip = {});
    /// The last publish of that name, once it has ended.
    test::Recording recordingOf(const std::string& stream) const;

    /// Reports are texts such as "publish 0 s1", "play 6 s2", "event 3" and "size s2 640x360".
    [[nodiscard]] bool awaitReport(const std::string& report, std::size_t count = 1) const;
    std::vector<std::string> reports(const std::string& prefix) const;
    nlohmann::json lastRequest(const std::string& path, std::size_t count = 1) const;

    /// The init data and routes that an earlier case stored would answer in place of this case's service.
    const test::FreshFolders folders;
    standins::RtmpServer media;
    standins::Relay relay{media.port()};
    standins::HttpFlvServer flv{media};
    const std::string rtmpUrl = "rtmp://127.0.0.1:" + std::to_string(relay.port()) + "/live";
    standins::StreamService streams{
        service, media, {.rtmpUrl = rtmpUrl, .flvUrl = flv.url(), .heartbeatSeconds = 1}};

private:
    void OnLoginChannel(Text, Text, std::uint32_t error) override { add("login %u", error); }
    void OnDisconnected(Text, Text, std::uint32_t error) override { add("disconnected %u", error); }
    void OnPublishStateUpdate(Text, Text, KeluAVAPIState state, Text streamID,
                              const KeluStreamInfo&) override {
        add("publish %d %s", static_cast<int>(state), streamID);
    }
    void OnPublishQulityUpdate(Text streamID, LiveStreamQuality, double fps, double) override {
        add("%s %s", fps > 5 ? "sending" : "stuck", streamID);
    }
    void OnPlayQualityUpdate(Text streamID, LiveStreamQuality, double fps, double) override {
        add("%s %s", fps > 5 ? "receiving" : "stuck", streamID);
    }
    void OnUpdateMixStreamConfig(std::uint32_t error, Text, const KeluStreamInfo&) override {
        add("mix %u", error);
    }
    void OnPlayStateUpdate(Text, Text, KeluAVAPIState state, Text streamID) override {
        add("play %d %s", static_cast<int>(state), streamID);
    }
    void OnVideoSizeChanged(Text streamID, int width, int height) override {
        add("size %s %dx%d", streamID, width, height);
    }
    void OnAVKitEvent(LiveEvent event, const EventInfo&) override {
        add("event %d", static_cast<int>(event));
    }

    template <typename... Args>
    void add(FormatText<Args...> text, const Args&... args) {
        reports_.add(kelu::format<Args...>(text, args...));
    }

    test::Collected<std::string> reports_;
};

}  // namespace KELU::AV
