// A growable run of bytes that reserves twice what it needs, in whole pages. One thread at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace kx {

class DataBuffer {
public:
    bool IsEmpty() const { return size_ == 0; }
    std::size_t GetSize() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    /// Null while there is no storage.
    char* GetBuffer() { return storage_.get(); }
    std::string_view bytes() const { return {storage_.get(), size_}; }

    /// The bytes that this adds are not initialised.
    void SetSize(std::size_t size);
    void Alloc(std::size_t capacity);
    void Append(std::string_view bytes);
    /// Drops what lies before `position`, which points into the bytes in use or just behind them.
    void Remove(const char* position);
    /// Releases the storage.
    void RemoveAll();
    /// Zeroes the storage and keeps it.
    void Clean();

private:
    std::unique_ptr<char[]> storage_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace kx
