// The room layer's version and request counter. Any thread.
#pragma once

#include <cstdint>

#include "framework/xplatform/net/NetType.h"

namespace KELU::ROOM {

using kelu::KELUNetType;

/// Sent as "version".
constexpr std::uint32_t GetSDKVer() {
    return 0x22010410;
}

const char* GetSDKCodeVer();

/// 1 at first; the AV layer counts on its own.
std::uint32_t KeluGetNextSeq();

}  // namespace KELU::ROOM
