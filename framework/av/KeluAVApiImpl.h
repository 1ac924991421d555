// The AV layer's core: it owns the media engine and the live show, and brings every call onto "mt".
//
// Any thread, unless an operation says otherwise.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "framework/av/show/KeluLiveShow.h"

namespace KELU::AV {

class KeluAVApiImpl {
public:
    static constexpr const char* logTag = "Impl";

    /// Starts no thread. The services' tasks must have stopped before the core is destroyed.
    explicit KeluAVApiImpl(Services& services) : services_(services), liveShow_(services, callbackCenter_) {}

    /// Creates the engine at once, and initialises the rest on "mt". False if already initialised.
    bool InitSDK(std::uint32_t appID, const stream& appSign);
    void InitSDKAsync(std::uint32_t appID, const stream& appSign);
    /// The engine stays, for the next initialisation or for DestroyEngine.
    void UninitSDK();
    void DestroyEngine();

    void SetAudioPrep(AVE::AudioPrepFunction prep);
    void SetExternalRender(bool on);

    /// A clearing acts at once; a registration takes its turn on "mt".
    template <typename Receiver>
    void SetCallbackInner(CallbackSlot<Receiver> CallbackCenter::*slot, Receiver* receiver) {
        const std::uint32_t seq = KeluGetNextSeq();
        KELU_NOTICE(logTag, "[KeluAVApiImpl::SetCallbackInner] %p, task seq: %u", receiver, seq);
        if (receiver == nullptr || !services_.mainTask.IsStarted()) {
            (callbackCenter_.*slot).Set(receiver, seq);
            return;
        }
        Post([=, this] {
            KELU_NOTICE(logTag, "[KeluAVApiImpl::SetCallbackInner] %p", receiver);
            (callbackCenter_.*slot).Set(receiver, seq);
        });
        KELU_NOTICE(logTag, "[KeluAVApiImpl::SetCallbackInner] %p, add task to mt", receiver);
    }

    /// Queues the job on "mt", also when called there.
    void Post(CScopeCall job) const { runner_.AsyncRun(std::move(job), &services_.mainTask); }
    /// On "mt" runs the job and returns its result; elsewhere queues it and returns true.
    bool RunOnMainTask(std::function<bool()> job) const;

    /// On "mt". Both return false, with a line in the log, while there is nothing to work with.
    bool DoWithVE(const std::function<int(AVE::CEngine&)>& operation);
    bool DoWithLiveShow(const std::function<bool(CKeluLiveShow&)>& operation);
    /// 0 without an engine.
    float ReadSoundLevel(const std::function<float(AVE::CEngine&)>& level) const;

    /// On "mt".
    PublishState GetPublishState() const { return liveShow_.GetPublishState(); }
    Services& GetServices() const { return services_; }
    Setting& GetSetting() const { return services_.setting; }

private:
    struct EngineDeleter {
        void operator()(AVE::CEngine* engine) const { AVE::CEngine::DestroyEngine(engine); }
    };
    using EnginePtr = std::unique_ptr<AVE::CEngine, EngineDeleter>;

    bool CheckSDKInitAndCreateVESync(std::uint32_t appID);
    void StartThreadIfNeeded();
    void CreateVE(std::uint32_t appID);
    void InitModule(std::uint32_t appID, const stream& appSign);
    /// Stays valid on "mt", the only task that destroys the engine.
    AVE::CEngine* GetEngine() const;

    Services& services_;
    CallbackCenter callbackCenter_;
    std::recursive_mutex lifeMutex_;  ///< Held through each change of `inited_`, which may call receivers.
    bool inited_ = false;
    bool modulesReady_ = false;       ///< On "mt", where it follows `inited_`.
    mutable std::mutex engineMutex_;  ///< Guards the pointer only, so that a sound level never waits long.
    EnginePtr engine_;
    CKeluLiveShow liveShow_;
    CKeluQueueRunner runner_;
};

/// The process's core, over the default services. Made on first use and never destroyed.
KeluAVApiImpl& GetAVImpl();

}  // namespace KELU::AV
