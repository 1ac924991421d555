// The chat's frame reader with the dispatcher behind it. The first byte is the size of the deliveries.
//
// It runs about a thousand inputs a second where the others run thousands: each input goes to the reader's
// I/O queue and its commands come back to the main thread, and the dispatcher writes a console line for most
// commands. Both are what is under test, so the harness leaves them be.

#include <cstdint>
#include <string_view>

#include "app/Network/Barrage/BarrageTool.h"
#include "platform/core/MainQueue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    kx::KXBarrageDelegate delegate;
    kx::BarrageTool& client = kx::BarrageTool::sharedBarrageTool();
    client.reset();
    client.setBarrageDelegate(&delegate);
    const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t piece = data[0] == 0 ? size : data[0];
    for (std::size_t start = 0; start < stream.size(); start += piece) {
        client.socketDidReadData(stream.substr(start, piece));
    }
    platform::mainQueue().runUntil([&] { return client.hasReadEverything(); }, std::chrono::seconds(10));
    return 0;
}
