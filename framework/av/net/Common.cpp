#include "framework/av/net/Common.h"

#include "framework/xplatform/common/Log.h"

namespace KELU::AV {

const char* GetSDKCodeVer() {
    return "KeluLiveRoom-" KELU_VERSION;
}

std::uint32_t KeluGetNextSeq() {
    static std::atomic<std::uint32_t> last = 0;
    return ++last;
}

void engine_logger(int, const char* line) {
    KELU_NOTICE("KeluLog", "%s", line);
}

}  // namespace KELU::AV
