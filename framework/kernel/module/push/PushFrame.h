// The push channel's framing: a start byte, the lengths of head and body, both of them, and an end byte.
// Plain values; any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace KELU::ROOM {

/// The serialised messages of one frame.
struct PushFrame {
    std::string head;
    std::string body;
};

/// Nothing when head and body together exceed what a server takes.
std::optional<std::string> EncodePushFrame(const PushFrame& frame);

/// Cuts the bytes of one connection into frames. Start and end bytes are not examined.
class PushFrameReader {
public:
    static constexpr std::size_t maxFrameBytes = 4 << 20;

    void Append(std::string_view bytes);
    /// Nothing while the next frame is incomplete, or bad.
    std::optional<PushFrame> Next();
    /// A frame was announced without a head, or larger than maxFrameBytes; nothing can be read after it.
    bool IsBad() const { return isBad_; }

private:
    std::string buffer_;
    std::size_t readAt_ = 0;
    bool isBad_ = false;
};

}  // namespace KELU::ROOM
