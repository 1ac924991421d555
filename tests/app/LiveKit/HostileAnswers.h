// Two answers to `connect`, each the whole of its command message, that librtmp's reader cannot bound: its
// second encoding steps back onto bytes it has read, and it recurses until the stack is gone, or allocates
// without end. The fuzz target for the ingest's answers holds them in its corpus too.
#pragma once

#include <string>

namespace test {

/// "_result", 1, a string, then the switch to the second encoding, whose object's class name has a
/// negative length.
inline std::string answerThatRecurses() {
    return std::string("\x02\x00\x07_result\x00\x3F\xF0\x00\x00\x00\x00\x00\x00"
                       "\x02\x00\x07\x0A\x00\x07\xFF\xFF\xFF\xF3\x11\x0A\x07\xFF\xFF\xFF\xE5",
                       36);
}

/// "_result", 1, then bytes that a fuzzer found.
inline std::string answerThatSwells() {
    return answerThatRecurses().substr(0, 19) + std::string(20, '\x11') + std::string(109, '\x2B') +
           std::string(12, '\x11') + std::string("\x00\x00\x61\xD0\x02\x02\x81\x8D\x3A", 9) +
           std::string(8, '\x11') + '\x09';
}

}  // namespace test
