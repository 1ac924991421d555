// How long the platform's ingest goes without a new picture while a co-host joins: the tour "linkmic" plays
// the hand-over, with a viewer at the ingest who notes when each picture arrives, and leaves its figures.

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>

#include "benchmarks/support/Figures.h"
#include "standins/base/ChildProcess.h"
#include "tests/support/Sandbox.h"

constexpr auto tourLength = std::chrono::minutes(5);

int main() {
    const test::Sandbox sandbox;
    const std::filesystem::path folder = test::scratchFolder() / "tour";
    const std::filesystem::path log = test::scratchFolder() / "tour.log";
    const std::filesystem::path program = test::builtProgram("kx-tour");
    // The software GL driver's shader cache of the build, as the tests and scripts/run use it: the sandbox's
    // own is empty, and compiling the camera's filters anew would hold the host's first mixed picture back as
    // it does only in a host's first live on a machine.
    std::map<std::string, std::string> environment;
    if (std::getenv("MESA_SHADER_CACHE_DIR") == nullptr) {
        environment["MESA_SHADER_CACHE_DIR"] =
            (program.parent_path().parent_path() / "mesa-shader-cache").string();
    }
    standins::ChildProcess tour({.arguments = {program, "linkmic", "--out", folder.string()},
                                 .environment = environment,
                                 .output = log});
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
