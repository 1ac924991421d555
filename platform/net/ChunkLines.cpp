/*
 * Steps through a chunked body byte by byte, except for chunk data, which it skips in runs. The
 * state, the digits and the bytes left persist between calls, so a chunk line may be split
 * anywhere. Once a line is malformed or the last chunk is reached, further bytes are ignored.
 */
#include "platform/net/ChunkLines.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace platform::net {

void ChunkLines::endLine() {
    // libcurl reads no larger size.
    constexpr auto largestSizeBytes = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (left_ > largestSizeBytes) {
        isWellFormed_ = false;
        return;
    }
    // Both terms are at most the largest int64, so their unsigned sum cannot wrap before it is
    // capped.
    announcedBytes_ = std::min(announcedBytes_ + left_, largestSizeBytes);
    state_ = left_ == 0 ? State::done : State::data;
}

bool ChunkLines::take(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size() && isWellFormed_ && state_ != State::done; ++at) {
        const char next = bytes[at];
        switch (state_) {
        case State::data: {
            const auto skipped = std::min<std::uint64_t>(left_, bytes.size() - at);
            left_ -= skipped;
            // One less, as the loop itself steps on. With 5 bytes left and 3 at hand, it skips 3
            // and stays in the data with 2 to go.
            at += skipped - 1;
            state_ = left_ == 0 ? State::dataEnd : State::data;
            break;
        }
        case State::dataEnd:
            if (next == '\n') {
                // left_ is zero again after the data, ready to gather the next size.
                state_ = State::size;
                digits_ = 0;
            }
            break;
        case State::size:
            if (std::isxdigit(static_cast<unsigned char>(next))) {
                const int digit = std::isdigit(static_cast<unsigned char>(next))
                                      ? next - '0'
                                      : std::tolower(static_cast<unsigned char>(next)) - 'a' + 10;
                // "1a" gives 1, then 1 * 16 + 10 = 26.
                left_ = left_ * 16 + static_cast<std::uint64_t>(digit);
                // A 17th digit would push the first out of the 64 bits, so watching ends here,
                // without calling the line malformed.
                state_ = ++digits_ > maxSizeDigits ? State::done : State::size;
                break;
            }
            if (digits_ == 0) {
                state_ = State::done;
                break;
            }
            // The character that ended the digits has yet to be judged, hence the fall through.
            state_ = State::afterSize;
            [[fallthrough]];
        case State::afterSize:
            if (next == ';') {
                state_ = State::extension;
            } else if (next == '\r') {
                state_ = State::lineEnd;
            } else if (next == '\n') {
                endLine();
            } else if (next != ' ' && next != '\t') {
                isWellFormed_ = false;
            }
            break;
        case State::extension:
            if (next == '\n') {
                endLine();
            }
            break;
        case State::lineEnd:
            if (next == '\n') {
                endLine();
            } else {
                isWellFormed_ = false;
            }
            break;
        case State::done: break;
        }
    }
    return isWellFormed_;
}

}  // namespace platform::net
