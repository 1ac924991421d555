/*
 * Drives an engine against the rig's own server and turns the engine's callbacks into lines of
 * text in events_. The waiting methods look for an exact line, so the format strings in publish()
 * and play() must match those in the callbacks. Publishes and plays draw on one counter for their
 * contexts, which tells their answers apart.
 */
#include "tests/support/engine/EngineRig.h"

#include <algorithm>
#include <stdexcept>

#include "framework/xplatform/common/Format.h"
#include "tests/support/Sandbox.h"

namespace test {
namespace {

using AVE::CEngine;

void require(bool condition, const char* what) {
    // Throws instead of recording a failure, so that no later step runs on an engine that did not
    // get this far.
    if (!condition) {
        throw std::runtime_error(what);
    }
}

}  // namespace

EngineLog::EngineLog() {
    CEngine::SetExternalLogger([this](int, const std::string& line) { lines_.add(line); });
}

EngineLog::~EngineLog() {
    // The logger holds `this`, so it must be gone before lines_ is destroyed.
    CEngine::SetExternalLogger(nullptr);
}

std::vector<std::string> EngineLog::lines(std::string_view text) const {
    // Filters a copy, which leaves the log whole. An empty text matches every line.
    auto all = lines_.all();
    std::erase_if(all, [&](const std::string& line) { return line.find(text) == std::string::npos; });
    return all;
}

EngineRig::EngineRig() : server({.folder = scratchFolder()}), engine_(CEngine::CreateEngine()) {
    // Registered before Init(), so that events raised during the start are noted too.
    engine_->SetStreamNotify(this);
    engine_->Init();
    engine_->SetVideoResolution(360, 640);
    engine_->setVideoFPS(15);
    engine_->SetVideoBitrate(600'000);
}

void EngineRig::publish(const std::string& url) {
    engine_->Start(CEngine::Feature::publish);
    engine_->StartSend(url.empty() ? server.url() + "/s1" : url, "", ++lastContext_);
    // After context 1, the next request waits for "published 2", and a late "published 1" cannot
    // satisfy it.
    require(awaitEvent(kelu::format("published %u", lastContext_)), "the publish was not accepted");
}

void EngineRig::play(const std::string& url, int channel) {
    engine_->Start(CEngine::Feature::play);
    engine_->StartRecv(url, channel, "", ++lastContext_);
    require(awaitEvent(kelu::format("playing %d %u", channel, lastContext_)), "the play was not accepted");
}

void EngineRig::awaitPictures(unsigned count) {
    const auto sent = [this] {
        CEngine::CStat stat;
        engine_->GetStat(stat);
        return stat.vfc;
    };
    // `wanted` is fixed once, when the lambda is made: with 40 pictures sent and a count of 10, it
    // waits for 50.
    require(waitUntil([&, wanted = sent() + count] { return sent() >= wanted; }),
            "too few pictures were sent");
}

Recording EngineRig::stopPublishing() {
    engine_->StopSend();
    // back() needs a publish that has reached this server, so call this only after publish()
    // without another address.
    require(waitUntil([this] { return !server.publishes().back().recording.empty(); }),
            "the server recorded nothing");
    return Recording(server.publishes().back().recording);
}

bool EngineRig::awaitEvent(const std::string& event) const {
    // Earlier events count too, so an answer that comes before the wait is not missed. For a
    // repeated line, compare countOf() instead.
    return waitUntil([&] { return countOf(event) > 0; });
}

std::size_t EngineRig::countOf(const std::string& event) const {
    return std::ranges::count(events_.all(), event);
}

void EngineRig::AVE_OnPublishSuccess(const std::string&, std::uint32_t context) {
    events_.add(kelu::format("published %u", context));
}

void EngineRig::AVE_OnPublishError(const std::string& url, AVE::PublishEndDetail detail,
                                   std::uint32_t context) {
    events_.add(kelu::format("publish error %s %d %u", url, detail, context));
}

void EngineRig::AVE_OnPlaySuccess(int channel, const std::string&, std::uint32_t context) {
    events_.add(kelu::format("playing %d %u", channel, context));
}

void EngineRig::AVE_OnPlayError(int channel, const std::string& url, std::uint32_t context) {
    events_.add(kelu::format("play error %d %s %u", channel, url, context));
}

void EngineRig::AVE_OnVideoSizeChanged(int channel, int width, int height) {
    // Channel 1 at 360 by 640 gives "size 1 360x640".
    events_.add(kelu::format("size %d %dx%d", channel, width, height));
}

void EngineRig::AVE_OnCaptureVideoSize(int width, int height) {
    events_.add(kelu::format("capture size %dx%d", width, height));
}

void EngineRig::AVE_OnDeviceError(const std::string& deviceName, int error) {
    events_.add(kelu::format("device %s %d", deviceName, error));
}

platform::ViewHandlePtr makeView(platform::Size size) {
    auto view = std::make_shared<platform::ViewHandle>();
    view->size.set(size);
    return view;
}

}  // namespace test
