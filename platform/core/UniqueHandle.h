// Owners for the handles of C libraries and the kernel.
#pragma once

#include <memory>
#include <utility>

#include <unistd.h>

namespace platform {

// The release function is part of the type, so the deleter has no state to store or to pass along.
template <auto release>
struct HandleDeleter {
    template <typename T>
    void operator()(T* handle) const {
        // Chosen by what `release` accepts: freeifaddrs takes the pointer itself, while a function
        // that takes T** gets the address of this parameter and can null only that copy.
        if constexpr (requires { release(handle); }) {
            release(handle);
        } else {
            release(&handle);
        }
    }
};

/// For example UniqueHandle<CURL, curl_easy_cleanup>; `release` takes T* or T**.
template <typename T, auto release>
using UniqueHandle = std::unique_ptr<T, HandleDeleter<release>>;

// Holds one descriptor, with -1 for none; 0 is a valid descriptor and is closed like the others.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        // The descriptor is taken out of `other` first, so moving an object onto itself finds -1
        // as the old value and closes nothing.
        reset(std::exchange(other.descriptor_, -1));
        return *this;
    }
    ~FileDescriptor() { reset(); }

    int get() const { return descriptor_; }
    explicit operator bool() const { return descriptor_ >= 0; }

    void reset(int descriptor = -1) {
        if (const int old = std::exchange(descriptor_, descriptor); old >= 0) {
            ::close(old);
        }
    }

private:
    int descriptor_ = -1;
};

}  // namespace platform
