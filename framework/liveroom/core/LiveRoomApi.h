// The live-room layer's entry functions: the calls that concern more than the core. For all others the
// exported class calls GetImpl(). Any thread.
#pragma once

#include "framework/liveroom/core/KeluLiveRoomImpl.h"

namespace KELU::LIVEROOM {

constexpr char entryTag[] = "LRAPI";

void SetUseTestEnv(bool use);
void SetUseAlphaEnv(bool use);
void SetBusinessType(int type);
void SetNetType(kelu::KELUNetType type);

// Receivers that the AV layer keeps. Null takes effect at once; a receiver behind the jobs on "lr", where an
// uninitialisation that would clear it may still be waiting.
void SetLiveEventCallback(AV::IKeluLiveEventCallback* receiver);
void SetDeviceStateCallback(AV::IKeluDeviceStateCallback* receiver);
void SetAudioRecordCallback(AV::IKeluAudioRecordCallback* receiver);

/// Calls a function of the AV layer from "lr", in order with the core's own jobs. Always true: the AV layer's
/// verdict comes too late for the caller.
template <typename Setter, typename... Args>
bool PostSetting(Setter setter, Args... args) {
    GetImpl().DoInMainThread([=] { setter(args...); });
    return true;
}

}  // namespace KELU::LIVEROOM
