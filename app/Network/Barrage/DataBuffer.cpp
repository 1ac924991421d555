/*
 * Makes room through Alloc() before Append() writes behind the old end, while Remove() shifts what
 * is left to the front. The bytes in use thus start where the storage does, and growing moves
 * them, which ends earlier pointers into them.
 */
#include "app/Network/Barrage/DataBuffer.h"

#include <algorithm>

namespace kx {
namespace {

constexpr std::size_t pageBytes = 4096;

}  // namespace

void DataBuffer::SetSize(std::size_t size) {
    Alloc(size);
    size_ = size;
}

void DataBuffer::Alloc(std::size_t capacity) {
    if (capacity_ >= capacity) {
        return;
    }
    // Twice the request, rounded up to whole pages: 3000 bytes give 8192.
    const std::size_t grown = (2 * capacity + pageBytes - 1) / pageBytes * pageBytes;
    auto storage = std::make_unique_for_overwrite<char[]>(grown);
    std::ranges::copy(bytes(), storage.get());
    storage_ = std::move(storage);
    capacity_ = grown;
}

void DataBuffer::Append(std::string_view bytes) {
    const std::size_t end = size_;
    SetSize(end + bytes.size());
    std::ranges::copy(bytes, storage_.get() + end);
}

void DataBuffer::Remove(const char* position) {
    const auto dropped = position - storage_.get();
    std::shift_left(storage_.get(), storage_.get() + size_, dropped);
    size_ -= static_cast<std::size_t>(dropped);
}

void DataBuffer::RemoveAll() {
    *this = {};
}

void DataBuffer::Clean() {
    std::fill_n(storage_.get(), capacity_, '\0');
    size_ = 0;
}

}  // namespace kx
