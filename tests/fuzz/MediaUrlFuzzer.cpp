// A stream's address as the service or a co-host hands it over.

#include <cstdint>

#include "framework/ve/engine/transport/MediaUrl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Only an RTMP session asks for the application and the stream.
    if (const auto url = AVE::MediaUrl::parse({reinterpret_cast<const char*>(data), size});
        url && url->scheme == AVE::MediaUrl::Scheme::rtmp) {
        url->application();
        url->streamName();
    }
    return 0;
}
