// A ring of 16-bit samples whose reader may step back over what it has read. One thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace AVE {

class SampleRing {
public:
    explicit SampleRing(int capacity);

    /// False without memory, or for a capacity below 1.
    bool IsValid() const { return storage_ != nullptr; }

    /// Empties the ring and zeroes its storage.
    void Clear();

    int Available() const { return available_; }

    /// Stores as many samples as there is room for, and returns their number.
    int Write(std::span<const int16_t> samples);

    /// Takes as many samples as `scratch` holds, or as there are. They are copied to it only if they wrap;
    /// otherwise they stay valid until the next Write.
    std::span<const int16_t> Read(std::span<int16_t> scratch);

    /// Skips samples, or steps back for a negative count, as far as possible. Returns how far.
    int MoveReadPosition(int count);

private:
    const int capacity_;
    std::unique_ptr<int16_t[]> storage_;
    int readPosition_ = 0;
    int available_ = 0;
};

}  // namespace AVE
