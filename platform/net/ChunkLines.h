// Watches a chunked body as it comes, before libcurl reads it, for the chunk lines that libcurl would take
// leniently: it reads a chunk's size up to the first character that is no hex digit and skips the rest of
// the line, so that "0x5" would be a last chunk and "5 junk" a chunk of 5. After a chunk's size only blanks,
// an extension that begins with ";" and the line's end may follow. It also adds up what the sizes announce,
// for the body's bound. What else a chunk gets wrong (no size, too long a size, no line end after its data)
// libcurl refuses itself; the trailers are its own. Thread "web".
#pragma once

#include <cstdint>
#include <string_view>

namespace platform::net {

class ChunkLines {
public:
    /// False once the bytes so far hold a chunk line that is not well formed, and from then on.
    bool take(std::string_view bytes);
    /// What the chunk lines so far announce together, at most the largest size of a chunk.
    std::uint64_t announcedBytes() const { return announcedBytes_; }

private:
    enum class State { size, afterSize, extension, lineEnd, data, dataEnd, done };

    /// As many hex digits as libcurl reads; it refuses a longer size itself.
    static constexpr int maxSizeDigits = 16;

    void endLine();

    State state_ = State::size;
    int digits_ = 0;
    std::uint64_t left_ = 0;  ///< Of the chunk's size, or of its data.
    std::uint64_t announcedBytes_ = 0;
    bool isWellFormed_ = true;
};

}  // namespace platform::net
