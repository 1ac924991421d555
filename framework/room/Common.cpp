/*
 * Supplies the version text, joined at compile time, and sequence numbers from one atomic counter.
 */
#include "framework/room/Common.h"

#include <atomic>

namespace KELU::ROOM {

const char* GetSDKCodeVer() {
    return "KeluRoom-" KELU_VERSION;
}

std::uint32_t KeluGetNextSeq() {
    static std::atomic<std::uint32_t> last = 0;
    return ++last;
}

}  // namespace KELU::ROOM
