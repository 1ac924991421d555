#include "app/LiveKit/Coder/Legacy/JXNALUnit.h"

#include <climits>

namespace kx {
namespace {

constexpr char emulationPreventionByte = 3;
constexpr int maxLeadingZeros = 31;

}  // namespace

void JXNALUnit::skip(int bitCount) {
    for (; bitCount > 0 && !failed_; --bitCount) {
        readBit();
    }
}

std::uint8_t JXNALUnit::readByte() {
    if (position_ >= bytes_.size()) {
        failed_ = true;
        return 0;
    }
    const auto byte = static_cast<std::uint8_t>(bytes_[position_++]);
    zeroCount_ = byte == 0 ? zeroCount_ + 1 : 0;
    if (zeroCount_ == 2 && bytes_.substr(position_).starts_with(emulationPreventionByte)) {
        ++position_;
        zeroCount_ = 0;
    }
    return byte;
}

bool JXNALUnit::readBit() {
    if (cachedBitCount_ == 0) {
        cachedByte_ = readByte();
        cachedBitCount_ = CHAR_BIT;
    }
    return (cachedByte_ >> --cachedBitCount_) & 1;
}

std::uint32_t JXNALUnit::readBits(int count) {
    std::uint32_t value = 0;
    for (; count > 0; --count) {
        value = value << 1 | (readBit() ? 1 : 0);
    }
    return value;
}

std::uint32_t JXNALUnit::readUnsigned() {
    int zeros = 0;
    while (!readBit()) {
        if (failed_ || ++zeros > maxLeadingZeros) {
            failed_ = true;
            return 0;
        }
    }
    return (1U << zeros) - 1 + readBits(zeros);
}

std::int64_t JXNALUnit::readSigned() {
    const std::int64_t code = readUnsigned();
    return code % 2 == 1 ? (code + 1) / 2 : -(code / 2);
}

}  // namespace kx
