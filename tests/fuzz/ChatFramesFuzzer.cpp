// The chat's frame reader with the dispatcher behind it. The first byte is the size of the deliveries.
//
// It runs about a thousand inputs a second where the others run thousands: each input goes to the reader's
// I/O queue and its commands come back to the main thread, and the dispatcher writes a console line for most
// commands. Both are what is under test, so the harness leaves them be.
//
// Within the protocol's bounds a small input asks for much work: 200 KB hold fifty frames that each inflate
// to 4 MiB, whose walk takes 20 s under the sanitizers, and 4 MiB hold two million commands, each handed to
// the main thread and dispatched, or four million deliveries of a byte, which take as long or longer. So that
// each input ends well within the fuzz runs' 5 s, only the start of a longer input is fed, and of that only
// the frames before the one that would take what they inflate to past its bound. Frames of any size are still
// announced, cut short and buffered; the reader's tests take whole frames to the protocol's limits.

#include <cstdint>
#include <string_view>

#include "app/Network/Barrage/BarrageTool.h"
#include "app/Network/Barrage/Frame.h"
#include "app/Network/Barrage/FrameReader.h"
#include "platform/core/MainQueue.h"

namespace {

/// Some 10,000 commands, or 16,000 deliveries, of a few tens of microseconds each under the sanitizers.
constexpr std::size_t maxFedBytes = 16 << 10;
/// One frame that inflates to the reader's limit, whose walk takes some 1.5 s.
constexpr std::uint64_t maxInflatedBytes = kx::FrameReader::maxInflatedBytes;

std::string_view withinBounds(std::string_view stream) {
    stream = stream.substr(0, maxFedBytes);
    std::uint64_t inflated = 0;
    for (std::uint64_t at = 0; stream.size() - at > kx::FrameHeader::size;) {
        const kx::FrameHeader header = kx::FrameHeader::read(stream.substr(at));
        // The reader does not inflate beyond its limit.
        if (header.inflatedLength <= kx::FrameReader::maxInflatedBytes) {
            inflated += header.inflatedLength;
        }
        if (inflated > maxInflatedBytes) {
            return stream.substr(0, at);
        }
        at += kx::FrameHeader::size + header.payloadLength;
        if (at >= stream.size()) {
            break;
        }
    }
    return stream;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    kx::KXBarrageDelegate delegate;
    kx::BarrageTool& client = kx::BarrageTool::sharedBarrageTool();
    client.reset();
    client.setBarrageDelegate(&delegate);
    const std::string_view stream = withinBounds({reinterpret_cast<const char*>(data) + 1, size - 1});
    const std::size_t piece = data[0] == 0 ? size : data[0];
    for (std::size_t start = 0; start < stream.size(); start += piece) {
        client.socketDidReadData(stream.substr(start, piece));
    }
    platform::mainQueue().runUntil([&] { return client.hasReadEverything(); }, std::chrono::seconds(10));
    return 0;
}
