// Reading and writing the integers of wire formats.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace AVE {

/// Reading past the end gives zeros and nothing, and leaves the reader failed; check once, afterwards.
class ByteReader {
public:
    // Holds only a view, so the bytes must outlive the reader and the pieces taken from it.
    explicit ByteReader(std::string_view bytes) : rest_(bytes) {}

    std::string_view take(std::size_t count) {
        if (count > rest_.size()) {
            failed_ = true;
            // Dropping the rest makes later reads fail too, so a short field behind a missing long
            // one is not taken for valid.
            rest_ = {};
            return {};
        }
        const std::string_view taken = rest_.substr(0, count);
        rest_.remove_prefix(count);
        return taken;
    }

    /// Of up to 4 bytes.
    std::uint32_t bigEndian(std::size_t size) {
        std::uint32_t value = 0;
        // As unsigned char, a byte such as 0xFF is not widened to a negative number, which would
        // set the higher bits.
        for (const unsigned char byte : take(size)) {
            value = value << 8 | byte;
        }
        return value;
    }

    std::uint32_t littleEndian(std::size_t size) {
        std::uint32_t value = 0;
        int shift = 0;
        for (const unsigned char byte : take(size)) {
            // The first byte is the lowest: 01 02 gives 0x0201, or 513, where bigEndian gives 258.
            value |= std::uint32_t{byte} << shift;
            shift += 8;
        }
        return value;
    }

    std::string_view rest() const { return rest_; }
    bool failed() const { return failed_; }

private:
    std::string_view rest_;
    bool failed_ = false;
};

inline void appendBigEndian(std::string& bytes, std::uint64_t value, int size) {
    // The shift is signed so that it can fall to -8 and end the loop. Bytes above `size` are
    // dropped; 300 in 2 bytes is 01 2C.
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8) {
        bytes += static_cast<char>(value >> shift);
    }
}

inline void appendLittleEndian(std::string& bytes, std::uint64_t value, int size) {
    for (int shift = 0; shift < 8 * size; shift += 8) {
        bytes += static_cast<char>(value >> shift);
    }
}

}  // namespace AVE
