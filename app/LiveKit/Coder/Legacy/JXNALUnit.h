// Reads the bits of one H.264 NAL unit, which it does not own, without the emulation-prevention bytes.
// One thread at a time.
#pragma once

#include <cstdint>
#include <string_view>

namespace kx {

class JXNALUnit {
public:
    explicit JXNALUnit(std::string_view bytes = {}) : bytes_(bytes) {}

    std::string_view bytes() const { return bytes_; }

    void reset() { *this = JXNALUnit(bytes_); }
    /// Whether a read has passed the end or met an impossible code. Such reads give 0.
    bool hasFailed() const { return failed_; }

    void skip(int bitCount);
    /// The next whole byte; bits that are cached stay so.
    std::uint8_t readByte();
    bool readBit();
    /// At most 32.
    std::uint32_t readBits(int count);
    /// Exp-Golomb codes.
    std::uint32_t readUnsigned();
    std::int64_t readSigned();

private:
    std::string_view bytes_;
    std::size_t position_ = 0;
    int cachedBitCount_ = 0;
    std::uint8_t cachedByte_ = 0;
    int zeroCount_ = 0;
    bool failed_ = false;
};

}  // namespace kx
