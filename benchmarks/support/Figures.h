// What every benchmark needs: a way to print a figure, and the process's use of CPU and memory.
#pragma once

#include <string_view>

namespace bench {

/// Prints "name=value"; the name is "group.figure".
void report(std::string_view name, double value);

/// User and system time of all threads so far.
double cpuSeconds();

/// The resident memory of a process, by default this one.
double residentMb(int processId = 0);

}  // namespace bench
