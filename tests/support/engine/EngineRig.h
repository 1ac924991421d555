// A real media engine at 360 x 640, 15 fps and 600 kbit/s, with a media server and a record of its events.
// Install settings and plug-ins before making one.
#pragma once

#include <memory>
#include <string>

#include "framework/ve/engine/Engine.h"
#include "standins/media/RtmpServer.h"
#include "tests/support/media/Collected.h"
#include "tests/support/media/Recording.h"

namespace test {

/// Collects the engine's log lines while it lives.
class EngineLog {
public:
    EngineLog();
    ~EngineLog();

    /// Those that contain `text`.
    std::vector<std::string> lines(std::string_view text) const;

private:
    Collected<std::string> lines_;
};

class EngineRig : private AVE::CEngine::IStreamNotify {
public:
    EngineRig();

    AVE::CEngine* operator->() { return engine_.get(); }

    /// Both start the engine, and throw std::runtime_error if the server never accepts.
    void publish(const std::string& url = "");
    void play(const std::string& url, int channel = 0);

    /// Waits until this many further pictures have been sent.
    void awaitPictures(unsigned count);
    /// Stops sending and gives what the server got.
    Recording stopPublishing();

    /// Events are texts such as "published 7", "size 0 640x360" and "device hw_encoder -1".
    [[nodiscard]] bool awaitEvent(const std::string& event) const;
    std::size_t countOf(const std::string& event) const;

    standins::RtmpServer server;
    EngineLog log;
    Collected<platform::PixelBufferPtr> snapshots;

private:
    void AVE_OnPublishSuccess(const std::string& url, std::uint32_t context) override;
    void AVE_OnPublishError(const std::string& url, AVE::PublishEndDetail detail,
                            std::uint32_t context) override;
    void AVE_OnPlaySuccess(int channel, const std::string& url, std::uint32_t context) override;
    void AVE_OnPlayError(int channel, const std::string& url, std::uint32_t context) override;
    void AVE_OnVideoSizeChanged(int channel, int width, int height) override;
    void AVE_OnPreviewSnapshot(const platform::PixelBufferPtr& image) override { snapshots.add(image); }
    void AVE_OnRenderSnapshot(const platform::PixelBufferPtr& image, int) override { snapshots.add(image); }
    void AVE_OnCaptureVideoSize(int width, int height) override;
    void AVE_OnDeviceError(const std::string& deviceName, int error) override;
    void AVE_OnRTMPStreamBegin(int, const std::string&, std::uint32_t) override {}
    void AVE_OnRTMPStreamEnd(int, const std::string&, std::uint32_t) override {}
    void AVE_OnHTTPRedirect(int, const std::string&, const std::string&, std::uint32_t) override {}

    Collected<std::string> events_;
    std::uint32_t lastContext_ = 0;
    std::unique_ptr<AVE::CEngine> engine_;
};

/// A view that has been laid out.
platform::ViewHandlePtr makeView(platform::Size size);

}  // namespace test
