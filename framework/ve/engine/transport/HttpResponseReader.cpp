/*
 * Strips the head and the chunk framing from a response that arrives in pieces of whatever size.
 * feed hands out body bytes as they come and gathers the others into lines, which readLine
 * interprets by the state: the status line, headers, then either a plain body or chunk sizes
 * alternating with chunks. The state, a partial line and the bytes left of a chunk are carried
 * from call to call.
 */
#include "framework/ve/engine/transport/HttpResponseReader.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace AVE {
namespace {

constexpr std::size_t maxLineBytes = 8192;
constexpr int maxHeaders = 100;

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    // For a text of blanks alone both searches find nothing: the whole text is removed as prefix,
    // and npos + 1 is 0, which leaves the empty text.
    text.remove_prefix(std::min(text.find_first_not_of(blanks), text.size()));
    return text.substr(0, text.find_last_not_of(blanks) + 1);
}

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    // tolower is undefined for negative characters, hence the unsigned parameter.
    std::ranges::transform(lower, lower.begin(), [](unsigned char letter) { return std::tolower(letter); });
    return lower;
}

}  // namespace

std::optional<std::string> HttpResponseReader::feed(std::string_view bytes) {
    std::string body;
    while (!bytes.empty()) {
        std::string_view piece = bytes;
        if (state_ == State::plainBody) {
            body += piece;
        } else if (state_ == State::chunk) {
            // substr stops at the end of the bytes, so a chunk may stretch over several calls.
            piece = bytes.substr(0, chunkBytesLeft_);
            body += piece;
            chunkBytesLeft_ -= piece.size();
            state_ = chunkBytesLeft_ == 0 ? State::chunkSize : state_;
        } else {
            // Without a line end the piece is all that is left, and line_ keeps it for the next
            // call.
            piece = bytes.substr(0, std::min(bytes.find('\n'), bytes.size()) + 1);
            line_ += piece;
            // The limit also holds for an unfinished line, which could otherwise grow without end.
            // exchange empties line_ for the next line; the old text lives just until readLine
            // returns, so readLine must not keep a view of it.
            if (line_.size() > maxLineBytes ||
                (line_.ends_with('\n') && !readLine(trimmed(std::exchange(line_, {}))))) {
                return std::nullopt;
            }
        }
        bytes.remove_prefix(piece.size());
    }
    return body;
}

bool HttpResponseReader::readLine(std::string_view line) {
    if (state_ == State::statusLine) {
        state_ = State::headers;
        // "HTTP/1.1 200 OK" leaves "200 OK", of which 200 is read. Without a space the whole line
        // is left, status_ stays 0 and the line is refused.
        const std::string_view code = line.substr(line.find(' ') + 1);
        std::from_chars(code.data(), code.data() + code.size(), status_);
        return line.starts_with("HTTP/1.") && status_ > 0;
    }
    if (state_ == State::headers) {
        readHeader(line);
        return ++headerCount_ <= maxHeaders;
    }
    if (line.empty()) {
        return true;  // The line end that closes a chunk.
    }
    // Reading stops at the first character that is no hex digit: "1a;x" gives 26.
    const auto size = std::from_chars(line.data(), line.data() + line.size(), chunkBytesLeft_, 16);
    state_ = chunkBytesLeft_ > 0 ? State::chunk : State::chunkSize;
    return size.ec == std::errc();
}

void HttpResponseReader::readHeader(std::string_view line) {
    const auto colon = line.find(':');
    const std::string name = lowerCase(line.substr(0, colon));
    const std::string_view value = trimmed(line.substr(colon + 1));
    if (line.empty()) {
        // Decided at the empty line, since the encoding may stand at any place among the headers.
        state_ = isChunked_ ? State::chunkSize : State::plainBody;
    } else if (name == "location") {
        location_ = value;
    } else if (name == "transfer-encoding") {
        isChunked_ = lowerCase(value) == "chunked";
    }
}

}  // namespace AVE
