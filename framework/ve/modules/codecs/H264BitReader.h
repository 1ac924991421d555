// Reads the bits of a NAL unit's payload, leaving out its emulation prevention bytes.
// Reading past the end or outside a value's range gives 0 and leaves it failed; check once, afterwards.
#pragma once

#include <climits>
#include <cstdint>
#include <string_view>

namespace AVE {

class H264BitReader {
public:
    explicit H264BitReader(std::string_view payload) : rest_(payload) {}

    bool failed() const { return failed_; }

    bool flag() {
        if (bitsLeft_ == 0) {
            loadByte();
        }
        return (byte_ >> --bitsLeft_ & 1) != 0;
    }

    /// Up to 31.
    int bits(int count) {
        int value = 0;
        while (count-- > 0) {
            value = value << 1 | flag();
        }
        return value;
    }

    /// An unsigned Exp-Golomb code.
    int number(int maximum = INT_MAX) {
        constexpr int longestPrefix = 30;
        int zeros = 0;
        while (!failed_ && !flag()) {
            failed_ = failed_ || ++zeros > longestPrefix;
        }
        const int value = failed_ ? 0 : (1 << zeros) - 1 + bits(zeros);
        failed_ = failed_ || value > maximum;
        return failed_ ? 0 : value;
    }

    int signedNumber() {
        const int code = number();
        return code % 2 != 0 ? code / 2 + 1 : -(code / 2);
    }

    void skipNumbers(int count) {
        while (count-- > 0) {
            number();
        }
    }

private:
    void loadByte() {
        if (zeroBytes_ >= 2 && rest_.starts_with('\3')) {
            rest_.remove_prefix(1);
            zeroBytes_ = 0;
        }
        failed_ = failed_ || rest_.empty();
        byte_ = failed_ ? 0 : static_cast<std::uint8_t>(rest_[0]);
        rest_.remove_prefix(failed_ ? 0 : 1);
        zeroBytes_ = byte_ == 0 ? zeroBytes_ + 1 : 0;
        bitsLeft_ = CHAR_BIT;
    }

    std::string_view rest_;
    std::uint8_t byte_ = 0;
    int bitsLeft_ = 0;
    int zeroBytes_ = 0;
    bool failed_ = false;
};

}  // namespace AVE
