// Turns the bytes of a chat connection, in whatever pieces they arrive, into commands. One thread at a time.
//
// A frame's array of commands is parsed one command at a time as it is handed on, so that a pause holds
// back the rest of the frame as well as the frames after it: what waits in the reader is bytes, never parsed
// commands. The commands that a handler keeps are its own to bound, and parsedBytes() tells it what each
// one costs.
#pragma once

#include <QJsonObject>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "app/Network/Barrage/DataBuffer.h"
#include "app/Network/Barrage/JsonArrayCursor.h"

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
    /// What the commands of a compressed frame may number, for each byte of its payload. A server's batch
    /// shrinks to some two and a half bytes a command when its commands differ only in a number that counts,
    /// and to tens of bytes when they are lines of chat. Commands that repeat, or differ only in one of a few
    /// values, shrink below a byte each.
    static constexpr std::uint64_t compressedFrameCommandsPerByte = 1;
    /// What a connection's compressed frames may draw on beyond their bytes. It starts full, and what a
    /// frame leaves of its own bound goes back into it, up to this: a server whose batches are mostly chat
    /// keeps it full, so that a batch of likes that repeat is handed on whole. A payload made to inflate to
    /// more commands than it has bytes drains it, and the rest of its commands are dropped and counted: over
    /// a connection, no more commands are handed on than this and a command for each byte received.
    static constexpr std::uint64_t compressedCommandReserve = 10'000;

    explicit FrameReader(CommandHandler onCommand);

    /// A frame that does not inflate or is not JSON is skipped. An oversized one takes all that is at hand
    /// with it.
    void feed(std::string_view delivery);
    /// Forgets the stream so far.
    void reset();
    /// From a handler: the rest of the current frame, and the frames after it, wait until the next feed(),
    /// which may be empty.
    void pause() { isPaused_ = true; }
    /// From a handler: what the command takes once parsed, as far as its text tells, counted high. A parsed
    /// string costs twice its text, and a value or a container many times the bytes of a number or a
    /// bracket that wrote it.
    std::size_t parsedBytes() const;
    /// The commands dropped from compressed frames since the last call.
    std::uint64_t takeDroppedCommands() { return std::exchange(droppedCommands_, 0); }

private:
    /// Empty if the payload does not inflate.
    std::string_view textOf(const FrameHeader& header, std::string_view payload);
    /// Into the inflate buffer, a step at a time, so that only what the payload really holds is allocated.
    /// False if it is not zlib data or holds more than `limit` bytes.
    bool inflateInSteps(std::string_view payload, std::size_t limit);
    /// Sets out to hand on the frame's commands.
    void open(const FrameHeader& header, std::string_view payload);
    /// The text of the frame that is open: its payload, or what that inflated to, past any byte order mark.
    std::string_view openText(std::string_view payload) const;
    /// Until the frame's commands are all handed on or a handler pauses. False if a handler has reset the
    /// reader.
    bool dispatch(std::string_view text);
    /// Hands on one element of the frame's array; false if it is not JSON.
    bool dispatchElement(std::string_view element);
    /// Counts the open frame's commands beyond its bound, and drops them.
    void dropRest(std::string_view text);
    /// Ends the open frame; a compressed one gives what it left of its bound back to the reserve.
    void close();

    CommandHandler onCommand_;
    DataBuffer baseBuf_;  ///< The incomplete frame at the end of the earlier deliveries.
    DataBuffer uncompressBuf_;
    std::uint64_t resets_ = 0;
    bool isPaused_ = false;

    /// The frame at the head of the buffered bytes whose commands are being handed on.
    struct OpenFrame {
        bool isInflated = false;
        JsonArrayCursor cursor;
        std::uint64_t commandsLeft = 0;
    };
    std::optional<OpenFrame> open_;
    /// The text of the command that is being handed on, while it is.
    std::string_view commandText_;
    std::uint64_t droppedCommands_ = 0;
    std::uint64_t reserve_ = compressedCommandReserve;
};

}  // namespace kx
