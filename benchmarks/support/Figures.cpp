/*
 * Prints figures for a benchmark's reader and takes the process's use from the C library and
 * /proc.
 */
#include "benchmarks/support/Figures.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

#include <unistd.h>

namespace bench {

void report(std::string_view name, double value) {
    // 12 prints as "12", 12.345 with two decimals.
    const int decimals = value == std::floor(value) ? 0 : 2;
    std::printf("%.*s=%.*f\n", static_cast<int>(name.size()), name.data(), decimals, value);
    std::fflush(stdout);
}

double cpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

double residentMb(int processId) {
    std::ifstream statistics("/proc/" + (processId ? std::to_string(processId) : "self") + "/statm");
    double totalPages = 0;
    double residentPages = 0;
    // Counts pages; if the file cannot be read both stay 0, and so does the result.
    statistics >> totalPages >> residentPages;
    return residentPages * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

}  // namespace bench
