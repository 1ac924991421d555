// A few large buffers between one producing and one consuming thread. It never blocks and never grows:
// when it is full, the producer drops its picture.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace AVE {

/// One picture of 1920 x 1088 pixels of 4 bytes, and 8 to spare.
constexpr int slotBytes = 8'355'848;

template <typename Label, int slotCount>
class SlotRing {
public:
    struct Slot {
        /// Left uninitialised, so that the kernel commits only the pages that are used.
        const std::unique_ptr<std::uint8_t[]> bytes =
            std::make_unique_for_overwrite<std::uint8_t[]>(slotBytes);
        Label label{};
    };

    // The producer's side. Null while the ring is full.
    Slot* writable() { return pending_ < slotCount ? &slots_[writeIndex_] : nullptr; }
    void commit() {
        writeIndex_ = (writeIndex_ + 1) % slotCount;
        ++pending_;
    }

    // The consumer's side. Null while the ring is empty.
    Slot* readable() { return isEmpty() ? nullptr : &slots_[readIndex_]; }
    void release() {
        readIndex_ = (readIndex_ + 1) % slotCount;
        --pending_;
    }

    /// Any thread.
    bool isEmpty() const { return pending_ == 0; }

private:
    std::array<Slot, slotCount> slots_;
    int writeIndex_ = 0;
    int readIndex_ = 0;
    std::atomic<int> pending_ = 0;
};

}  // namespace AVE
