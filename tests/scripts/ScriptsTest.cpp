// What the scripts answer to --help: their usage, at once, without installing or building anything.

#include <fstream>
#include <regex>

#include <gmock/gmock.h>

#include "standins/base/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

constexpr auto sourceFolder = KX_SOURCE_FOLDER;

standins::ProgramResult help(const std::string& script) {
    return standins::runProgram({(fs::path(sourceFolder) / "scripts" / script).string(), "--help"},
                                std::chrono::seconds{10});
}

TEST(Scripts, PrintTheirUsageOnHelp) {
    const std::pair<const char*, const char*> cases[] = {
        {"run", "usage: scripts/run [--camera SOURCE]"},
        {"test", "usage: scripts/test [--sanitize address|thread]"},
        {"bench", "usage: scripts/bench [GROUP]"},
        {"busy", "usage: scripts/busy [--cores LIST]"},
    };
    for (const auto& [script, usage] : cases) {
        const standins::ProgramResult result = help(script);
        EXPECT_EQ(result.status, 0) << script << ": " << result.errors;
        EXPECT_THAT(result.output, HasSubstr(usage));
        EXPECT_EQ(result.errors, "") << script;
    }
}

// Each group that benchmarks/ defines, with what it measures.
TEST(Scripts, BenchNamesEachGroupAndWhatItMeasures) {
    const std::string usage = help("bench").output;
    int groups = 0;
    for (const fs::directory_entry& folder : fs::directory_iterator(fs::path(sourceFolder) / "benchmarks")) {
        std::ifstream in(folder.path() / "CMakeLists.txt");
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        std::smatch group;
        if (!std::regex_search(text, group, std::regex(R"(kx_benchmark\((\w+))"))) {
            continue;
        }
        ++groups;
        EXPECT_TRUE(std::regex_search(usage, std::regex("\n  " + group[1].str() + " +\\w[^\n]{20,}\n")))
            << group[1] << " in:\n"
            << usage;
    }
    EXPECT_GT(groups, 0);
}

}  // namespace
