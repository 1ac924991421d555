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
    /// It may call reset(), which ends the delivery.
    using CommandHandler = std::function<void(const QJsonObject& command)>;

    /// For a frame with its header, and for an inflated payload.
    static constexpr std::uint64_t maxFrameBytes = 104'857'600;

    explicit FrameReader(CommandHandler onCommand);

    /// A frame that does not inflate or is not JSON is skipped. An oversized one takes all that is at hand
    /// with it.
    void feed(std::string_view delivery);
    /// Forgets the stream so far.
    void reset();

private:
    /// Empty if the payload does not inflate.
    std::string_view textOf(const FrameHeader& header, std::string_view payload);
    /// False if a handler has reset the reader.
    bool dispatch(std::string_view text);

    CommandHandler onCommand_;
    DataBuffer baseBuf_;  ///< The incomplete frame at the end of the earlier deliveries.
    DataBuffer uncompressBuf_;
    std::uint64_t resets_ = 0;
};

}  // namespace kx
