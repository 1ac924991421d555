#include "framework/av/KeluAVApiImpl.h"

namespace KELU::AV {

namespace {

constexpr unsigned playChannelCount = 6;
constexpr float defaultPolishStep = 4.0F;
constexpr float defaultPolishFactor = 4.0F;
constexpr float defaultWhitenFactor = 0.5F;
constexpr float defaultSharpenFactor = 0.2F;

}  // namespace

bool KeluAVApiImpl::InitSDK(std::uint32_t appID, const stream& appSign) {
    if (CheckSDKInitAndCreateVESync(appID)) {
        return false;
    }
    return RunOnMainTask([=, this] {
        KELU_NOTICE(logTag, "[KeluAVApiImpl::InitSDK] enter");
        const std::lock_guard lock(lifeMutex_);
        // An UninitSDK or DestroyEngine that was queued earlier may have run meanwhile.
        if (inited_ && !modulesReady_) {
            InitModule(appID, appSign);
        }
        return true;
    });
}

bool KeluAVApiImpl::CheckSDKInitAndCreateVESync(std::uint32_t appID) {
    const std::lock_guard lock(lifeMutex_);
    KELU_NOTICE(logTag, "[KeluAVApiImpl::CheckSDKInitAndCreateVESync] enter");
    if (inited_) {
        KELU_ERROR(logTag, "SDK is Already Inited");
        GetSetting().Verbose("SDK is Already Inited!!!");
        return true;
    }
    CreateVE(appID);
    StartThreadIfNeeded();
    inited_ = true;
    return false;
}

void KeluAVApiImpl::InitSDKAsync(std::uint32_t appID, const stream& appSign) {
    StartThreadIfNeeded();
    Post([=, this] {
        const std::lock_guard lock(lifeMutex_);
        if (inited_) {
            KELU_WARNING(logTag, "[KeluAVApiImpl::InitSDKAsync] SDK is already inited, skipped");
            GetSetting().Verbose("SDK is Already Inited!!!");
            return;
        }
        CreateVE(appID);
        InitModule(appID, appSign);
        inited_ = true;
    });
}

void KeluAVApiImpl::StartThreadIfNeeded() {
    KELU_NOTICE(logTag, "[KeluAVApiImpl::StartThreadIfNeeded] enter");
    if (!services_.mainTask.IsStarted()) {
        KELU_NOTICE(logTag, "[KeluAVApiImpl::StartThreadIfNeeded], task not start yeah");
    }
    services_.StartTasks();
}

void KeluAVApiImpl::CreateVE(std::uint32_t appID) {
    using AVE::CEngine;
    KELU_NOTICE(logTag, "[KeluAVApiImpl::CreateVE] enter");
    if (GetEngine() != nullptr) {
        return;
    }
    CEngine::SetExternalLogger(
        [](int level, const std::string& line) { engine_logger(level, line.c_str()); });
    KELU_NOTICE(logTag, "[KeluAVApiImpl::CreateVE] max play channel count: %u", playChannelCount);
    CEngine::SetConfig(format("max_channels=%u", playChannelCount));
    CEngine::SetConfig("audio_device_mode=3");
    CEngine::SetConfig("audio_device_detect_headset=false");
    KELU_NOTICE(logTag, "[KeluAVApiImpl::CreateVE] always aec.");
    KELU_NOTICE(logTag, "[SetupSpecialConfig] %u", appID);

    EnginePtr engine(CEngine::CreateEngine());
    KELU_NOTICE(logTag, "[KeluAVApiImpl::InitSDK], VE max recv channel: %d", CEngine::GetMaxRecvChannel());
    engine->SetPolishStep(defaultPolishStep);
    engine->SetPolishFactor(defaultPolishFactor);
    engine->SetWhitenFactor(defaultWhitenFactor);
    engine->SetSharpenFactor(defaultSharpenFactor);
    const bool useSpeaker = GetSetting().useSpeakerPhone;
    engine->SetSpeakerPhoneOn(useSpeaker);
    KELU_NOTICE(logTag, "[KeluAVApiImpl::InitSDK] use speaker: %s", KeluDescription(useSpeaker));
    GetSetting().SetEngineVersion(CEngine::VERSION);

    const std::lock_guard lock(engineMutex_);
    engine_ = std::move(engine);
}

void KeluAVApiImpl::InitModule(std::uint32_t appID, const stream& appSign) {
    KELU_NOTICE(logTag, "[KeluAVApiImpl::InitModule] appID: %u", appID);
    services_.Init(appID, appSign);
    AVE::CEngine& engine = *GetEngine();
    engine.Init();
    liveShow_.Init(engine);

    const Setting& setting = GetSetting();
    engine.SetFrontCam(setting.useFrontCam);
    engine.setVideoFPS(setting.fps);
    engine.SetVideoResolution(setting.GetVideoWidth(), setting.GetVideoHeight());
    engine.SetCaptureResolution(setting.captureWidth, setting.captureHeight);
    engine.SetVideoBitrate(setting.bitrate);
    engine.EnableMic(setting.enableMic);
    modulesReady_ = true;
}

void KeluAVApiImpl::UninitSDK() {
    RunOnMainTask([this] {
        KELU_NOTICE(logTag, "[KeluAVApiImpl::UninitSDK] enter");
        const std::lock_guard lock(lifeMutex_);
        if (!std::exchange(modulesReady_, false)) {
            KELU_WARNING(logTag, "[KeluAVApiImpl::UninitSDK] SDK is not init yet");
            return true;
        }
        g_nBizType = 0;
        liveShow_.Uninit();
        GetEngine()->Uninit();
        callbackCenter_.Uninit();
        services_.Uninit();
        inited_ = false;
        KELU_NOTICE(logTag, "UninitSDK finish");
        return true;
    });
}

void KeluAVApiImpl::DestroyEngine() {
    Post([this] {
        const std::lock_guard life(lifeMutex_);
        KELU_NOTICE(logTag, "[KeluAVApiImpl::DestroyEngine] run");
        if (inited_) {
            KELU_ERROR(logTag, "[KeluAVApiImpl::DestroyEngine] SDK is still inited, the engine stays");
            return;
        }
        EnginePtr engine;
        {
            const std::lock_guard lock(engineMutex_);
            engine = std::move(engine_);
        }
        engine.reset();
        KELU_NOTICE(logTag, "[KeluAVApiImpl::DestroyEngine] done");
    });
}

void KeluAVApiImpl::SetAudioPrep(AVE::AudioPrepFunction prep) {
    const std::lock_guard lock(lifeMutex_);
    if (GetEngine() != nullptr) {
        KELU_ERROR(logTag, "[KeluAVApiImpl::SetAudioPrep] ve already exists.");
        GetSetting().Verbose("Too late to set audio prep function. It must be set before KeluAVKit inited.");
    }
    AVE::CEngine::SetAudioPrep(std::move(prep));
}

void KeluAVApiImpl::SetExternalRender(bool on) {
    KELU_NOTICE(logTag, "%s, %d", __func__, on);
    AVE::VideoDataCallback receiver;
    if (on) {
        receiver = [this](const auto&... picture) {
            callbackCenter_.videoRender.Call(&IKeluVideoRenderCallback::OnVideoDataCallback, picture...);
        };
    }
    AVE::CEngine::SetVideoDataCallback(std::move(receiver));
}

bool KeluAVApiImpl::RunOnMainTask(std::function<bool()> job) const {
    if (services_.mainTask.IsCurrent()) {
        return job();
    }
    Post(std::move(job));
    return true;
}

bool KeluAVApiImpl::DoWithVE(const std::function<int(AVE::CEngine&)>& operation) {
    AVE::CEngine* const engine = GetEngine();
    if (engine == nullptr) {
        KELU_ERROR(logTag, "[KeluAVApiImpl::DoWithVE] NO VE");
        return false;
    }
    return operation(*engine) == 0;
}

bool KeluAVApiImpl::DoWithLiveShow(const std::function<bool(CKeluLiveShow&)>& operation) {
    if (!modulesReady_) {
        KELU_ERROR(logTag, "[KeluAVApiImpl::DoWithLiveShow] SDK is not init yet");
        return false;
    }
    return operation(liveShow_);
}

float KeluAVApiImpl::ReadSoundLevel(const std::function<float(AVE::CEngine&)>& level) const {
    const std::lock_guard lock(engineMutex_);
    return engine_ ? level(*engine_) : 0;
}

AVE::CEngine* KeluAVApiImpl::GetEngine() const {
    const std::lock_guard lock(engineMutex_);
    return engine_.get();
}

KeluAVApiImpl& GetAVImpl() {
    static auto* const impl = [] {
        KELU_NOTICE(KeluAVApiImpl::logTag, "[KeluAVApiImpl::KeluAVApiImp] enter");
        return new KeluAVApiImpl(GetDefaultServices());
    }();
    return *impl;
}

}  // namespace KELU::AV
