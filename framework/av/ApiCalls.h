// What the functions of KeluAVApi.h share: their log tags and their ways onto "mt". Any thread.
#pragma once

#include "framework/av/KeluAVApi.h"
#include "framework/av/KeluAVApiImpl.h"

namespace KELU::AV::api {

constexpr const char* tag = "API";
constexpr const char* mobileTag = "API-M";
constexpr const char* implTag = KeluAVApiImpl::logTag;

inline Setting& setting() {
    return GetAVImpl().GetSetting();
}

inline std::string copyText(const char* text) {
    return text != nullptr ? text : "";
}

/// Runs a job without a result on "mt".
inline bool run(std::function<void()> job) {
    return GetAVImpl().RunOnMainTask([job = std::move(job)] {
        job();
        return true;
    });
}

inline bool runWithLiveShow(std::function<bool(CKeluLiveShow&)> job) {
    return GetAVImpl().RunOnMainTask([job = std::move(job)] { return GetAVImpl().DoWithLiveShow(job); });
}

/// On "mt". True if the engine has accepted the call.
template <typename Operation, typename... Args>
bool callEngine(Operation operation, const Args&... args) {
    return GetAVImpl().DoWithVE(
        [&](AVE::CEngine& engine) { return std::invoke(operation, engine, args...); });
}

}  // namespace KELU::AV::api
