// Turns the bytes of a chat connection, in whatever pieces they arrive, into commands. One thread at a time.
#pragma once

#include <QJsonObject>
#include <cstdint>
#include <functional>
#include <string_view>

#include "app/Network/Barrage/DataBuffer.h"

namespace kx {

struct FrameHeader;

class FrameReader {
public:
    /// It may call reset(), which ends the delivery, or pause().
    using CommandHandler = std::function<void(const QJsonObject& command)>;

    /// For a frame with its header.
    static constexpr std::uint64_t maxFrameBytes = 104'857'600;
    /// What a compressed payload may inflate to. A server's batches of commands are far smaller, and a few
    /// kilobytes that inflate to the frame limit would cost a gigabyte and a minute to parse and dispatch.
    static constexpr std::uint64_t maxInflatedBytes = 4 * 1024 * 1024;

    explicit FrameReader(CommandHandler onCommand);

    /// A frame that does not inflate or is not JSON is skipped. An oversized one takes all that is at hand
    /// with it.
    void feed(std::string_view delivery);
    /// Forgets the stream so far.
    void reset();
    /// From a handler: the frames after the current one wait until the next feed(), which may be empty.
    void pause() { isPaused_ = true; }

private:
    /// Empty if the payload does not inflate.
    std::string_view textOf(const FrameHeader& header, std::string_view payload);
    /// Into the inflate buffer, a step at a time, so that only what the payload really holds is allocated.
    /// False if it is not zlib data or holds more than `limit` bytes.
    bool inflateInSteps(std::string_view payload, std::size_t limit);
    /// False if a handler has reset the reader.
    bool dispatch(std::string_view text);

    CommandHandler onCommand_;
    DataBuffer baseBuf_;  ///< The incomplete frame at the end of the earlier deliveries.
    DataBuffer uncompressBuf_;
    std::uint64_t resets_ = 0;
    bool isPaused_ = false;
};

}  // namespace kx
