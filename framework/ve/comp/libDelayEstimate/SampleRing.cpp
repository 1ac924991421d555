/*
 * Holds the unread samples as a start and a count, which tells a full ring from an empty one.
 * Write adds behind them and Read takes from the front, each in up to two pieces where the storage
 * wraps. Samples already read stay in place until overwritten, which is what lets the reader step
 * back.
 */
#include "framework/ve/comp/libDelayEstimate/SampleRing.h"

#include <algorithm>
#include <new>

namespace AVE {

SampleRing::SampleRing(int capacity)
    : capacity_(capacity), storage_(capacity > 0 ? new (std::nothrow) int16_t[capacity]() : nullptr) {}

void SampleRing::Clear() {
    std::fill_n(storage_.get(), capacity_, 0);
    readPosition_ = 0;
    available_ = 0;
}

int SampleRing::Write(std::span<const int16_t> samples) {
    const auto count = static_cast<int>(std::min<size_t>(samples.size(), capacity_ - available_));
    const int writePosition = (readPosition_ + available_) % capacity_;
    // With a capacity of 8, writing 3 samples at place 7 puts one at the end and two at the start.
    const int beforeEnd = std::min(count, capacity_ - writePosition);
    std::copy_n(samples.begin(), beforeEnd, &storage_[writePosition]);
    std::copy_n(samples.begin() + beforeEnd, count - beforeEnd, storage_.get());
    available_ += count;
    return count;
}

std::span<const int16_t> SampleRing::Read(std::span<int16_t> scratch) {
    const auto count = static_cast<int>(std::min<size_t>(scratch.size(), available_));
    const std::span<const int16_t> beforeEnd(&storage_[readPosition_],
                                             std::min(count, capacity_ - readPosition_));
    // Only the position moves, so the samples can still be copied below.
    MoveReadPosition(count);
    if (std::ssize(beforeEnd) == count) {
        return beforeEnd;
    }
    std::copy_n(storage_.get(), count - beforeEnd.size(), std::ranges::copy(beforeEnd, scratch.begin()).out);
    return scratch.first(count);
}

int SampleRing::MoveReadPosition(int count) {
    // The way back ends where unread samples begin: with 5 of 8 places unread, at most 3 steps.
    // Just after Clear, stepping back yields zeros.
    count = std::clamp(count, available_ - capacity_, available_);
    readPosition_ = (readPosition_ + count + capacity_) % capacity_;
    available_ -= count;
    return count;
}

}  // namespace AVE
