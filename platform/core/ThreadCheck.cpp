/*
 * Compares the calling thread with the queue's and, when they differ, aborts or logs once for each
 * entry point, as one atomic flag for the whole process decides. The call site comes from a
 * default argument, which is evaluated at the caller, so it names the function that makes the
 * check.
 */
#include "platform/core/ThreadCheck.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>

namespace platform {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

std::atomic<bool> wrongThreadIsFatal = true;

/// Whether this entry point has not been reported yet.
bool firstReportOf(const CallSite& entry) {
    static std::mutex mutex;
    // Never deleted, so a check made while the process exits can still use it.
    static auto* reported = new std::set<std::string>;
    const std::lock_guard lock(mutex);
    // insert() tells in `second` whether the key is new; file and line keep overloads of one name
    // apart.
    return reported->insert(std::string(entry.file_name()) + ':' + std::to_string(entry.line())).second;
}

}  // namespace

void assertOn(const Queue& queue, CallSite entry) {
    if (queue.isCurrent()) {
        return;
    }
    if (wrongThreadIsFatal) {
        std::fprintf(stderr, "%s called on the wrong thread (%s:%u)\n", entry.function_name(),
                     entry.file_name(), static_cast<unsigned>(entry.line()));
        std::abort();
    }
    if (firstReportOf(entry)) {
        std::fprintf(stderr, "%s called on the wrong thread\n", entry.function_name());
    }
}

void logWrongThreadsOnly() {
    // In a sanitizer build this stores true, so a wrong call stays fatal.
    wrongThreadIsFatal = sanitized;
}

}  // namespace platform
