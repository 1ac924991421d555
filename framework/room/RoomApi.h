// The room layer's entry functions, which act on the process's one KeluRoomImpl. Any thread.
//
// Before InitPlatform they do nothing.
#pragma once

#include "framework/room/Common.h"
#include "framework/room/IKeluRoom.h"
#include "framework/xplatform/common/Task.h"
#include "framework/xplatform/common/Types.h"

namespace KELU::ROOM {

/// Makes the core, on a task that is never destroyed or, with null, on one of its own. Only the first call
/// counts.
bool InitPlatform(kelu::CKELUTaskIO* task);
/// Only logs: the log belongs to the AV layer.
bool SetLogLevel(int level, const char* logFolder);

/// False for a sign of fewer than 32 bytes.
bool InitSDK(std::uint32_t appID, const kelu::stream& appSign);
bool UninitSDK();

void SetRoomScene(KeluRoomScene scene);
void SetNetType(KELUNetType type);
void SetUseTestEnv(bool use);
void SetUseAlphaEnv(bool use);

IKeluRoom* CreateInstance();
void ReleaseInstance(IKeluRoom* room);

}  // namespace KELU::ROOM
