// The address of a stream: "rtmp://", "http://" or "file://". A plain value.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace AVE {

struct MediaUrl {
    enum class Scheme { rtmp, http, file };

    /// Nothing for another scheme, a bad port, an RTMP address without application and stream, or a
    /// network address with a blank or control character, which could forge a request.
    static std::optional<MediaUrl> parse(std::string_view text);

    /// RTMP's application is the path up to its last slash; the stream name is the rest, with the query.
    std::string application() const;
    std::string streamName() const;

    Scheme scheme = Scheme::rtmp;
    std::string authority;  ///< Host and port, as written.
    std::string host;
    int port = 0;
    std::string target;  ///< Path and query.
};

}  // namespace AVE
