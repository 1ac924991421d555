// What the scripts answer to --help: their usage, at once, without installing or building anything.

#include <fstream>
#include <regex>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>

#include "standins/base/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

constexpr auto sourceFolder = KX_SOURCE_FOLDER;

standins::ProgramResult runScript(const std::string& script, const std::vector<std::string>& arguments) {
    std::vector<std::string> command{(fs::path(sourceFolder) / "scripts" / script).string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return standins::runProgram(command, std::chrono::seconds{10});
}

standins::ProgramResult help(const std::string& script) {
    return runScript(script, {"--help"});
}

TEST(Scripts, PrintTheirUsageOnHelp) {
    const std::pair<const char*, const char*> cases[] = {
        {"run", "usage: scripts/run [--camera SOURCE]"},
        {"test", "usage: scripts/test [--sanitize address|thread]"},
        {"bench", "usage: scripts/bench [GROUP]"},
        {"busy", "usage: scripts/busy [--cores LIST]"},
        {"format", "usage: scripts/format [--check]"},
        {"fuzz", "usage: scripts/fuzz [--seconds N] [--jobs N] [NAME...]"},
    };
    for (const auto& [script, usage] : cases) {
        const standins::ProgramResult result = help(script);
        EXPECT_EQ(result.status, 0) << script << ": " << result.errors;
        EXPECT_THAT(result.output, HasSubstr(usage));
        EXPECT_EQ(result.errors, "") << script;
    }
}

// A mistaken argument is refused at once: it neither rewrites the tree nor starts a build.
TEST(Scripts, RefuseWhatTheyDoNotKnow) {
    const std::tuple<const char*, std::vector<std::string>, const char*> cases[] = {
        {"format", {"--chek"}, "format: unknown option --chek; see --help"},
        {"fuzz", {"--seconds", "1", "nosuch"}, "fuzz: no target \"nosuch\"; see --help"},
        {"bench", {"nosuch"}, "bench: no group \"nosuch\"; see --help"},
    };
    for (const auto& [script, arguments, named] : cases) {
        const standins::ProgramResult result = runScript(script, arguments);
        EXPECT_EQ(result.status, 2) << script;
        EXPECT_THAT(result.errors, HasSubstr(named));
        EXPECT_EQ(result.output, "") << script;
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
