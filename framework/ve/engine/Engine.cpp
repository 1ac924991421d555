/*
 * Keeps the plug-ins in one store for the whole process and passes them to each engine on
 * creation. The setters and CreateEngine share a mutex, so they may run on different threads.
 * Configuration and logging bypass that store and go straight to their own classes.
 */
#include "framework/ve/engine/Engine.h"

#include <mutex>

#include "framework/ve/engine/EngineImpl.h"
#include "framework/ve/engine/base/Log.h"
#include "framework/ve/engine/base/VEConfig.h"

namespace AVE {
namespace {

using PlugIns = CEngineImpl::PlugIns;

constexpr int defaultChannelCount = 3;

struct Installed {
    std::mutex mutex;
    PlugIns plugIns;
};

Installed& installed() {
    // Never deleted, so the store stays usable while other static objects are being destroyed at
    // exit.
    static auto& instance = *new Installed;
    return instance;
}

// The member pointer selects the slot, so all setters share this one locked assignment. A second
// call replaces the first.
template <typename T>
void install(T PlugIns::*slot, T plugIn) {
    const std::lock_guard lock(installed().mutex);
    installed().plugIns.*slot = std::move(plugIn);
}

}  // namespace

void CEngine::SetConfig(std::string_view keyEqualsValue) {
    VEConfig::Instance().setConfig(keyEqualsValue);
}

void CEngine::SetAudioPrep(AudioPrepFunction prep) {
    install(&PlugIns::audioPrep, std::move(prep));
}

void CEngine::SetVideoDataCallback(VideoDataCallback callback) {
    install(&PlugIns::videoData, std::move(callback));
}

void CEngine::SetVideoCaptureFactory(VideoCaptureFactory* factory) {
    install(&PlugIns::videoCapture, factory);
}

void CEngine::SetMediaCaptureFactory(MediaCaptureFactory* factory) {
    install(&PlugIns::mediaCapture, factory);
}

void CEngine::SetVideoFilterFactory(VideoFilterFactory* factory) {
    install(&PlugIns::videoFilter, factory);
}

void CEngine::SetExternalLogger(std::function<void(int, const std::string&)> logger) {
    CLog::SetSink(std::move(logger));
}

int CEngine::GetMaxRecvChannel() {
    return VEConfig::Instance().getIntValue("max_channels", defaultChannelCount);
}

CEngine* CEngine::CreateEngine() {
    // Held until the engine is built, so no setter can change the plug-ins halfway. The
    // constructor must therefore not call a plug-in setter, which would wait for this same mutex.
    const std::lock_guard lock(installed().mutex);
    return new CEngineImpl(installed().plugIns, GetMaxRecvChannel());
}

void CEngine::DestroyEngine(CEngine* engine) {
    CLog::RT("[INFO] engine -- destroy [%p]\n", engine);
    delete engine;
}

}  // namespace AVE
