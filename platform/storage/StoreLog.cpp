/*
 * Hands each line to the chosen writer, or to the standard error while that is empty, under one
 * mutex.
 */
#include "platform/storage/StoreLog.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

std::mutex writing;

StoreLogWriter& writer() {
    static auto* chosen = new StoreLogWriter;
    return *chosen;
}

}  // namespace

void setStoreLogWriter(StoreLogWriter chosen) {
    const std::lock_guard lock(writing);
    writer() = std::move(chosen);
}

void logStoreProblem(const std::string& line, const StoreLogPlace& place) {
    // The writer runs under this lock, which is not recursive, so it must not call either public
    // function here.
    const std::lock_guard lock(writing);
    if (writer()) {
        writer()(line, place);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

}  // namespace platform
