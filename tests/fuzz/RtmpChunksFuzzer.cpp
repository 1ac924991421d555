// However the bytes are split on their way, the same messages must come out.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "framework/ve/engine/transport/ChunkStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t pieceBytes = 7;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::deque<AVE::Message> whole;
    AVE::ChunkReader().feed(bytes, whole);

    std::deque<AVE::Message> pieced;
    // One reader takes all the pieces, because a chunk cut between two of them can only be
    // completed from what the reader kept.
    AVE::ChunkReader reader;
    // Stops at the first piece refused; substr shortens the last one, so 16 bytes go in as 7, 7
    // and 2.
    for (std::size_t at = 0; at < size && reader.feed(bytes.substr(at, pieceBytes), pieced);
         at += pieceBytes) {
    }
    if (!std::ranges::equal(whole, pieced, {}, &AVE::Message::payload, &AVE::Message::payload)) {
        std::abort();
    }
    return 0;
}
