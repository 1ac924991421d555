// A check that a public entry point is called on the thread its header names. Any thread may call it.
//
// A call from another thread ends the process with the entry point's name, so that tests and sanitizer
// builds find it; the shipped app instead writes one line for each entry point that is called wrongly and
// goes on, as it did before the check.
#pragma once

#include <source_location>

#include "platform/core/Queue.h"

namespace platform {

/// Nothing when the calling thread runs `queue`.
void assertOn(const Queue& queue, std::source_location entry = std::source_location::current());

/// For the shipped app. Sanitizer builds keep ending the process.
void logWrongThreadsOnly();

}  // namespace platform
