// The whole way of an HTTP-FLV response: head, chunks, tags and their bodies. Bare FLV is taken too.

#include <cstdint>

#include "framework/ve/engine/transport/FlvReader.h"
#include "framework/ve/engine/transport/FlvTags.h"
#include "framework/ve/engine/transport/HttpResponseReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::deque<AVE::Message> tags;
    AVE::FlvReader().feed(AVE::HttpResponseReader().feed(bytes).value_or(bytes), tags);
    AVE::AvcUnpacker unpacker;
    for (const AVE::Message& tag : tags) {
        unpacker.unpack(tag);
        AVE::readAudioTag(tag.payload);
    }
    return 0;
}
