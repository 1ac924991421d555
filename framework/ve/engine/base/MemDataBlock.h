// One media buffer on its way along a connector. It does not own its planes, which are valid only during
// the call that carries it, or until a lent block has been handed back.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/media/PixelBuffer.h"

namespace AVE {

/// The engine's unit of media time.
using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

struct CMemDataBlock {
    static constexpr int videoFlag = 0x01;
    static constexpr int keyFrameFlag = 0x20;

    std::int64_t timeStamp = 0;  ///< In Ticks. The encoders read 0 as "not filled".
    std::int64_t secondTimeStamp = 0;
    bool filled = false;
    int flags = 0;
    std::array<std::uint8_t*, 4> planes{};
    std::array<int, 4> lengths{};
    int capacity = 0;  ///< The bytes that a producer may write at planes[0].
    /// When present, this is the storage and the planes are not.
    platform::PixelBufferPtr nativeHandle;

    /// A block of coded media, valid for as long as `bytes` is.
    static CMemDataBlock over(std::string& bytes, std::int64_t timeStamp, int flags) {
        return {.timeStamp = timeStamp,
                .filled = true,
                .flags = flags,
                .planes = {reinterpret_cast<std::uint8_t*>(bytes.data())},
                .lengths = {static_cast<int>(bytes.size())}};
    }

    /// The first plane, which is all that coded media has.
    std::string_view bytes() const {
        return {reinterpret_cast<const char*>(planes[0]), static_cast<std::size_t>(lengths[0])};
    }
};

}  // namespace AVE
