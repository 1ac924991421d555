// The framework's readings of the platform clock. Any thread.
#pragma once

#include <cstdint>

#include "platform/core/Clock.h"

namespace kelu {

/// Monotonic milliseconds.
inline std::uint64_t kelu_gettickcount64() {
    return static_cast<std::uint64_t>(platform::clock::nowMs());
}
inline std::uint32_t kelu_gettickcount() {
    return static_cast<std::uint32_t>(kelu_gettickcount64());
}
/// Monotonic milliseconds too, despite its name.
inline std::uint64_t KeluGetTimeOfDay() {
    return kelu_gettickcount64();
}

/// Seconds since 1970.
inline std::int64_t GetWallSeconds() {
    return std::chrono::system_clock::to_time_t(platform::clock::wallNow());
}

}  // namespace kelu
