// scripts/run's tour through the script, as a newcomer starts it: its standard output holds the tour's own
// lines alone, and the app's console lies whole in the files that the first line names.

#include <regex>

#include "tests/scripts/Builders.h"

namespace test {
namespace {

namespace fs = std::filesystem;

TEST(RunTour, StandardOutputHoldsOnlyTheScriptsOwnLines) {
    const Builders builders(/*builds=*/true);
    const fs::path root = scratchCheckout({"run"}, {builtProgram("kx-tour")});
    fs::create_directory_symlink(fs::path(sourceFolder) / "tests", root / "tests");
    const fs::path out = scratchFolder() / "solo";
    const standins::ProgramResult result =
        standins::runProgram({"/usr/bin/env", "PATH=" + builders.path(), (root / "scripts" / "run").string(),
                              "--tour=solo", "--seconds=1", "--out", out.string()},
                             std::chrono::minutes{3});
    ASSERT_EQ(result.status, 0) << result.errors;

    const std::regex own(
        "The app's console    " + out.string() + "/console.log \\(and its standard output: " + out.string() +
        "/output.log\\)|\\d\\d-[a-z-]+|The tour held\\. Its pictures and records are in " + out.string());
    std::istringstream lines(result.output);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        EXPECT_TRUE(std::regex_match(line, own)) << line;
    }
    EXPECT_GT(count, 5) << result.output;
    EXPECT_TRUE(result.output.starts_with("The app's console    " + out.string() + "/console.log"))
        << result.output;
    EXPECT_EQ(result.errors, "");
    // The app's own lines of every live, where the first line says.
    EXPECT_THAT(platform::readFile(out / "console.log").value_or(""), testing::HasSubstr("在该时间之间！"));
    EXPECT_TRUE(fs::exists(out / "output.log"));
}

}  // namespace
}  // namespace test
