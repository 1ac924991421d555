// Life cycle, configuration, receivers and the channel. The media's functions are in KeluAVApiMedia.cpp.
#include "framework/av/ApiCalls.h"
#include "framework/av/LogFiles.h"

namespace KELU::AV {

using namespace api;

namespace {

constexpr unsigned shortestQualityCycleMs = 500;
constexpr unsigned longestQualityCycleMs = 60000;

bool refuseCredentials() {
    setting().Verbose("AppID or AppSignature is Empty");
    return false;
}

template <typename Receiver>
bool setReceiver(CallbackSlot<Receiver> CallbackCenter::*slot, Receiver* receiver) {
    GetAVImpl().SetCallbackInner(slot, receiver);
    return true;
}

}  // namespace

bool InitPlatform(void* jvm, void* ctx) {
    KELU_NOTICE(tag, "[InitPlatform], jvm: %p, ctx: %p", jvm, ctx);
    return true;
}

bool InitSDK(unsigned appID, const unsigned char* appSign, int signLength) {
    KELU_NOTICE(tag, "InitSDK enter, appID: %u", appID);
    if (appID == 0 || appSign == nullptr || signLength < 1) {
        return refuseCredentials();
    }
    return GetAVImpl().InitSDK(appID, stream(appSign, appSign + signLength));
}

bool InitSDKAsync(unsigned appID, const stream& appSign) {
    KELU_NOTICE(mobileTag, "[InitSDKAsync] appID: %u", appID);
    if (appID == 0 || appSign.empty()) {
        return refuseCredentials();
    }
    GetAVImpl().InitSDKAsync(appID, appSign);
    return true;
}

bool UninitSDK() {
    KELU_NOTICE(tag, "UninitSDK enter");
    GetAVImpl().UninitSDK();
    return true;
}

bool DestroyEngine() {
    KELU_NOTICE(mobileTag, "[DestroyEngine] enter");
    GetAVImpl().DestroyEngine();
    return true;
}

bool SetLogLevel(LogLevel /*level*/, const char* folder) {
    const LogPaths paths = ChooseLogFiles(copyText(folder));
    init_log(paths[0], paths[1], paths[2], maxLogFileBytes);
    set_log_level(LogLevel::debug);
    KELU_NOTICE(tag, "%s, level: %d", __func__, static_cast<int>(LogLevel::debug));
    return true;
}

void SetVerbose(bool on) {
    KELU_NOTICE(tag, "[SetVerbose], %s", KeluDescription(on));
    GetAVImpl().Post([on] { setting().verbose = on; });
}

bool SetBusinessType(int type) {
    KELU_NOTICE(tag, "[SetBusinessType], biz type: %d", type);
    return run([type] { g_nBizType = type; });
}

void SetUseTestEnv(bool use) {
    KELU_NOTICE(tag, "%s, test: %d", __func__, use);
    run([use] {
        KELU_NOTICE(implTag, "%s, %d", "SetUseTestEnv", use);
        setting().Verbose("use Test Environment %d", use);
        setting().SetUseTestEnv(use);
    });
}

void SetUseAlphaEnv(bool use) {
    KELU_NOTICE(tag, "%s, test: %d", __func__, use);
    run([use] {
        KELU_NOTICE(implTag, "%s, %d", "SetUseAlphaEnv", use);
        setting().SetUseAlphaEnv(use);
    });
}

void SetPlatformInfo(const char* platform) {
    const std::string info = copyText(platform);
    KELU_NOTICE(tag, "%s, platform: %s", __func__, info);
    run([info] {
        KELU_NOTICE(implTag, "%s, %s", "SetPlatformInfo", info);
        setting().SetHostOSInfo(info);
    });
}

void SetNetworkConnected(bool connected) {
    KELU_NOTICE(tag, "[SetNetworkConnected], %s", KeluDescription(connected));
    GetAVImpl().Post([connected] { setting().SetNetworkConnected(connected); });
}

void SetNetType(KELUNetType type) {
    KELU_NOTICE(mobileTag, "[SetNetType], %s", KeluDescription(type));
    GetAVImpl().Post([type] { setting().SetNetType(type); });
}

bool UploadLog() {
    KELU_NOTICE(tag, "%s", __func__);
    return GetAVImpl().RunOnMainTask([] {
        KELU_NOTICE(implTag, "%s", "UploadLog");
        return GetAVImpl().GetServices().logUploader.UploadLogFile(true);
    });
}

bool SetPlayQualityMoniterCycle(unsigned ms) {
    if (ms < shortestQualityCycleMs || ms > longestQualityCycleMs) {
        return false;
    }
    KELU_NOTICE(tag, "[SetPlayQualityMoniterCycle] %u", ms);
    GetAVImpl().Post([ms] { setting().playQualityCycleMs = ms; });
    return true;
}

const char* GetSDKVersion2() {
    return AVE::CEngine::VERSION;
}

int GetMaxPlayChannelCount() {
    return AVE::CEngine::GetMaxRecvChannel();
}

bool SetCallback(IKeluLiveCallback* receiver) {
    KELU_NOTICE(tag, "%s, pCB: %p", __func__, receiver);
    return setReceiver(&CallbackCenter::live, receiver);
}

bool SetDeviceStateCallback(IKeluDeviceStateCallback* receiver) {
    KELU_NOTICE(tag, "SetDeviceStateCallback, pCB: %p", receiver);
    return setReceiver(&CallbackCenter::deviceState, receiver);
}

bool SetAudioRecordCallback(IKeluAudioRecordCallback* receiver) {
    KELU_NOTICE(tag, "%s, %p", __func__, receiver);
    return setReceiver(&CallbackCenter::audioRecord, receiver);
}

bool SetLiveEventCallback(IKeluLiveEventCallback* receiver) {
    KELU_NOTICE(tag, "[SetLiveEventCallback], %p", receiver);
    return setReceiver(&CallbackCenter::liveEvent, receiver);
}

bool SetExternalRenderCallback(IKeluVideoRenderCallback* receiver) {
    KELU_NOTICE(tag, "[SetExternalRenderCallback], %p", receiver);
    return setReceiver(&CallbackCenter::videoRender, receiver);
}

bool LoginChannel(const char* userID, const char* userName, const char* channelID, int netType) {
    const std::string user = copyText(userID);
    const std::string name = copyText(userName);
    const std::string channel = copyText(channelID);
    KELU_NOTICE(tag, "%s, userID: %s, userName: %s, channel: %s, nettype: %d", __func__, user, name, channel,
                netType);
    if (userID == nullptr || userName == nullptr || channelID == nullptr) {
        setting().Verbose("userID(%s) is empty or userName(%s) is empty or channelID(%s) is empty", user,
                          name, channel);
        return false;
    }
    return runWithLiveShow([=](CKeluLiveShow& show) {
        KELU_NOTICE(implTag, "[KeluAVApiImpl::LoginChannel] enter");
        setting().Verbose("loginChannel, channelID(%s), userID(%s)", channel, user);
        setting().SetUserID(user);
        setting().SetUserName(name);
        return show.LoginChannel(user, name, channel);
    });
}

bool LogoutChannel() {
    KELU_NOTICE(tag, "%s", __func__);
    return runWithLiveShow([](CKeluLiveShow& show) {
        KELU_NOTICE(implTag, "[KeluAVApiImpl::LogoutChannel] enter");
        setting().Verbose("logoutChannel");
        return show.LogoutChannel();
    });
}

bool StartPublish(const char* title, const char* streamID, const char* mixStreamID, int mixWidth,
                  int mixHeight, int flag) {
    const std::string id = copyText(streamID);
    const std::string mixID = copyText(mixStreamID);
    KELU_NOTICE(tag, "[StartPublish], streamID: %s, mixStreamID: %s, flag: %x", id, mixID, flag);
    return runWithLiveShow([=, titleText = copyText(title)](CKeluLiveShow& show) {
        KELU_NOTICE(implTag, "[KeluAVApiImpl::StartPublish] enter");
        setting().Verbose("startPublish, title(%s), streamID(%s)", titleText, id);
        return show.StartPublishing(titleText, id, mixID, mixWidth, mixHeight, flag);
    });
}

bool StopPublish(int flag, const char* msg) {
    KELU_NOTICE(tag, "%s, flag: %x", __func__, flag);
    GetAVImpl().Post([flag, message = copyText(msg)] {
        KELU_NOTICE(implTag, "[KeluAVApiImpl::StopPublish] flag: %d, msg: %s", flag, message);
        setting().Verbose("stopPublish");
        GetAVImpl().DoWithLiveShow([&](CKeluLiveShow& show) { return show.StopPublishing(flag, message); });
    });
    return true;
}

bool UpdateMixStreamConfig(const KeluMixStreamConfig* inputs, int count) {
    KELU_NOTICE(tag, "%s, size: %d", __func__, count);
    std::vector<MixStreamConfig> layout;
    if (inputs != nullptr && count > 0) {
        layout.assign(inputs, inputs + count);
    }
    return runWithLiveShow([layout = std::move(layout)](CKeluLiveShow& show) {
        KELU_NOTICE(implTag, "[KeluAVApiImpl::UpdateStreamMixConfig] enter");
        setting().Verbose("updateStreamMixConfig");
        return show.UpdateStreamMixConfig(layout);
    });
}

bool PlayStream(const char* streamID, unsigned channel) {
    const std::string id = copyText(streamID);
    KELU_NOTICE(tag, "%s, stream: %s, channel: %u", __func__, id, channel);
    return streamID != nullptr &&
           runWithLiveShow([id, index = static_cast<int>(channel)](CKeluLiveShow& show) {
               KELU_NOTICE(implTag, "[KeluAVApiImpl::PlayStream] enter");
               setting().Verbose("playStream, streamID(%s), channelIndex(%d)", id, index);
               return show.PlayStream(id, index);
           });
}

bool StopPlayStream(const char* streamID) {
    const std::string id = copyText(streamID);
    KELU_NOTICE(tag, "%s, stream: %s", __func__, id);
    return streamID != nullptr && runWithLiveShow([id](CKeluLiveShow& show) {
               KELU_NOTICE(implTag, "[KeluAVApiImpl::StopPlayStream] enter");
               setting().Verbose("stopPlayStream, streamID(%s)", id);
               return show.StopPlayStream(id);
           });
}

bool StartPreview() {
    KELU_NOTICE(tag, "%s", __func__);
    return runWithLiveShow([](CKeluLiveShow& show) {
        KELU_NOTICE(implTag, "[KeluAVApiImpl::StartPreview] enter");
        setting().Verbose("startPreview");
        return show.StartPreview();
    });
}

bool StopPreview() {
    KELU_NOTICE(tag, "%s", __func__);
    return runWithLiveShow([](CKeluLiveShow& show) {
        KELU_NOTICE(implTag, "[KeluAVApiImpl::StopPreview] enter");
        setting().Verbose("stopPreview");
        return show.StopPreview();
    });
}

}  // namespace KELU::AV
