#include "framework/av/net/States.h"

#include <initializer_list>

namespace KELU::AV {
namespace {

/// `texts` are those of the values from `first` on.
const char* describe(auto value, std::initializer_list<const char*> texts, const char* otherwise,
                     int first = 0) {
    const std::int64_t index = static_cast<std::int64_t>(value) - first;
    return index >= 0 && index < std::ssize(texts) ? texts.begin()[index] : otherwise;
}

}  // namespace

const char* KeluDescription(KeluAVAPIState state) {
    return describe(state,
                    {"BEGIN", "END", "TEMP_BROKEN", "FATAL_ERROR", "CREATE_STREAM_ERROR",
                     "FETCH_STREAM_ERROR", "NO_STREAM_ERROR", "MEDIA_SERVER_NETWORK_ERROR",
                     "DNS_RESOLVE_ERROR", "NOT_LOGIN_ERROR", "LOGIC_SERVER_NETWORK_ERROR"},
                    "");
}

const char* KeluDescription(PublishState state) {
    return describe(state,
                    {"Ended", "Waiting Clean State", "Waiting Network Recover", "Waiting Speed Test",
                     "Starting Connection", "Waiting LMDispatch Query", "Starting Engine", "Started"},
                    "Invalid Publish State");
}

const char* KeluDescription(PlayState state) {
    return describe(state,
                    {"Ended", "Waiting Network Recover", "Starting Connection", "Waiting LMDispatch Query",
                     "Starting Engine", "Started"},
                    "Invalid Play State");
}

const char* KeluDescription(LoginState state) {
    return describe(state, {"Logining", "Logined", "Logouted"}, "Invalid State");
}

const char* KeluDescription(PlayType type) {
    return describe(type, {"RTMP", "FVL"}, "");
}

const char* KeluDescription(LiveServiceStrategy strategy) {
    return describe(strategy, {"Login", "Template"}, "Invalid Strategy", 1);
}

const char* KeluDescription(LMPublishDispatchType type) {
    return describe(type, {"AnchorLogin", "Dispatch", "LocalDNS"}, "Invalid Publish Dispatch Type");
}

const char* KeluDescription(LMPlayDispatchType type) {
    return describe(type, {"Push", "Dispatch", "LocalDNS"}, "Invalid Play Dispatch Type");
}

const char* VEPublishEndDetailDescriptioin(int detail) {
    return describe(detail,
                    {"UNKNOWN", "NOERROR", "SERVER", "HANDSHAKE", "APP", "CREATE_STREAM", "PUBLISH_BADNAME",
                     "SERVER_DISCONNECT"},
                    "WTF", -1);
}

}  // namespace KELU::AV
