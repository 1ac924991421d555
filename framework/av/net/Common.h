// The AV layer's version, request counter and business type, and its view of the base. Any thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "framework/xplatform/common/Text.h"
#include "framework/xplatform/common/Types.h"
#include "framework/xplatform/net/NetType.h"

namespace KELU::AV {

using namespace kelu;
using kelu::KeluDescription;

/// 0 at first and after each uninitialisation.
inline std::atomic<int> g_nBizType = 0;

constexpr std::uint32_t GetSDKVer() {
    return 0x22010606;
}
/// The build, as a text.
const char* GetSDKCodeVer();

/// For requests, statistics tasks and delayed work that may become outdated. The first is 1.
std::uint32_t KeluGetNextSeq();

/// The media engine's log sink.
void engine_logger(int level, const char* line);

}  // namespace KELU::AV
