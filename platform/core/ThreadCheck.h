// A check that a public entry point is called on the thread its header names. Any thread may call it.
//
// A call from another thread ends the process with the entry point's name, so that tests and sanitizer
// builds find it; the shipped app instead writes one line for each entry point that is called wrongly and
// goes on, as it did before the check.
#pragma once

#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

#include "platform/core/Queue.h"

namespace platform {

#if defined(__cpp_lib_source_location)
using CallSite = std::source_location;
#else
/// Where an entry point was called from, for a compiler whose library lacks std::source_location (clang 14,
/// with which the fuzz targets are built). Its function name is the bare name, without the signature.
class CallSite {
public:
    static constexpr CallSite current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE(),
                                      const char* function = __builtin_FUNCTION()) noexcept {
        return CallSite(file, line, function);
    }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr unsigned line() const noexcept { return line_; }
    constexpr const char* function_name() const noexcept { return function_; }

private:
    constexpr CallSite(const char* file, unsigned line, const char* function) noexcept
        : file_(file), line_(line), function_(function) {}
    const char* file_;
    unsigned line_;
    const char* function_;
};
#endif

/// Nothing when the calling thread runs `queue`.
void assertOn(const Queue& queue, CallSite entry = CallSite::current());

/// For the shipped app. Sanitizer builds keep ending the process.
void logWrongThreadsOnly();

}  // namespace platform
