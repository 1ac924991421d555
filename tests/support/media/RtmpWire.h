// Reading what an RTMP publisher has sent.
#pragma once

#include <string>

namespace test {

/// The first `length` bytes of the data message, which is sent in chunks of 128 bytes, without the one-byte
/// headers between them.
inline std::string metaDataIn(const std::string& wire, std::size_t length) {
    using namespace std::string_literals;
    std::string body;
    for (auto at = wire.find("\x02\x00\x0D@setDataFrame"s); at < wire.size() && body.size() < length;
         at += 129) {
        body += wire.substr(at, 128);
    }
    return body.substr(0, length);
}

}  // namespace test
