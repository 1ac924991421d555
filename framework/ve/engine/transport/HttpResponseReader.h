// Reads an HTTP/1.1 response whose body has no end. It lives on its connection's thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace AVE {

class HttpResponseReader {
public:
    /// The bytes of the body among these. Nothing once the response is malformed or its head too long.
    std::optional<std::string> feed(std::string_view bytes);

    /// 0 until the whole head has been read.
    int status() const { return state_ == State::statusLine || state_ == State::headers ? 0 : status_; }
    const std::string& location() const { return location_; }

private:
    enum class State { statusLine, headers, plainBody, chunkSize, chunk };

    bool readLine(std::string_view line);
    void readHeader(std::string_view line);

    State state_ = State::statusLine;
    std::string line_;
    int status_ = 0;
    int headerCount_ = 0;
    std::string location_;
    bool isChunked_ = false;
    std::size_t chunkBytesLeft_ = 0;
};

}  // namespace AVE
