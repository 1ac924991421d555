// Stands in for a full disk: while it lives, no file of this process grows past the limit, and a write that
// would fails with EFBIG. Main thread; it changes the whole process.
#pragma once

#include <csignal>
#include <cstddef>

#include <sys/resource.h>

namespace test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(std::size_t maxBytes);
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit();

private:
    rlimit before_{};
    struct sigaction signalBefore_ {};
};

}  // namespace test
