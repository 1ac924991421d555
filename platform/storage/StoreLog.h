// Where the stores tell of trouble with their files, one line each: a damaged file set aside, a save that the
// disk refused. The program passes them on to its own console. Any thread.
#pragma once

#include <functional>
#include <string>

namespace platform {

/// As a default argument, the place of the call.
struct StoreLogPlace {
    explicit StoreLogPlace(const char* inFile = __builtin_FILE(),
                           const char* inFunction = __builtin_FUNCTION(), int atLine = __builtin_LINE())
        : file(inFile), function(inFunction), line(atLine) {}

    const char* file;
    const char* function;
    int line;
};

using StoreLogWriter = std::function<void(const std::string& line, const StoreLogPlace& place)>;

/// Until a program sets its own, or after it passes an empty one, the lines go to the standard error.
void setStoreLogWriter(StoreLogWriter writer);

void logStoreProblem(const std::string& line, const StoreLogPlace& place = StoreLogPlace());

}  // namespace platform
