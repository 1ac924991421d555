// How long the platform's ingest goes without a new picture while a co-host joins: the tour "linkmic" plays
// the hand-over, with a viewer at the ingest who notes when each picture arrives, and leaves its figures.

#include <fstream>
#include <iostream>

#include "benchmarks/support/Figures.h"
#include "standins/base/ChildProcess.h"
#include "tests/support/Sandbox.h"

constexpr auto tourLength = std::chrono::minutes(5);

int main() {
    const test::Sandbox sandbox;
    const std::filesystem::path folder = test::scratchFolder() / "tour";
    const std::filesystem::path log = test::scratchFolder() / "tour.log";
    standins::ChildProcess tour(
        {.arguments = {test::builtProgram("kx-tour"), "linkmic", "--out", folder.string()}, .output = log});
    if (tour.wait(tourLength) != 0) {
        std::cerr << "bench_linkmic: the tour failed:\n" << std::ifstream(log).rdbuf();
        return 1;
    }
    std::ifstream figures(folder / "figures.txt");
    for (std::string line; std::getline(figures, line);) {
        const auto equals = line.find('=');
        if (equals != std::string::npos) {
            bench::report(line.substr(0, equals), std::stod(line.substr(equals + 1)));
        }
    }
}
