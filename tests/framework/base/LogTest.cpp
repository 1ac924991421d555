#include <gmock/gmock.h>

#include "framework/xplatform/common/Log.h"
#include "platform/storage/Files.h"
#include "standins/base/ChildProcess.h"
#include "tests/support/Sandbox.h"
#include "tests/support/framework/Tasks.h"

namespace kelu {
namespace {

using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

TEST(Log, RotatesAtItsSizeAndTheToolUnscramblesIt) {
    constexpr std::uintmax_t maxBytes = 1001;
    const auto folder = test::scratchFolder();
    const LogPaths files{folder / "1", folder / "2", folder / "3"};
    int lines = 0;
    const auto logUntil = [&](const auto& isDone) {
        init_log(files[0], files[1], files[2], maxBytes);
        do {
            KELU_NOTICE("test", "line %d.", lines++);
            flush_log();
        } while (!isDone());
    };
    logUntil([&] { return lines == 3; });
    logUntil([&] { return exists(files[2]) && file_size(files[0]) < maxBytes; });

    EXPECT_EQ(file_size(files[1]), maxBytes);
    EXPECT_EQ(file_size(files[2]), maxBytes);
    EXPECT_THAT(*platform::readFile(files[1]), Not(HasSubstr("line")));
    const auto text =
        standins::runProgram({test::builtProgram("kelu-unscramble"), files[1], files[2], files[0]}).output;
    EXPECT_THAT(text, Not(HasSubstr("line 0.")));
    for (int line = lines - 15; line < lines; ++line) {
        EXPECT_THAT(text, HasSubstr(format("] line %d.\n", line)));
    }
}

TEST(Log, ALineHasItsOriginAndIsFilteredCutAndMasked) {
    const auto folder = test::startFrameworkLog();
    KELU_ERROR("first", "%s", std::string(20'000, 'x'));
    EXPECT_EQ(test::frameworkLog().size(), 10240U);

    init_log(folder / "keluavlog1.txt", folder / "2", folder / "3", 1 << 20);
    set_log_level(LogLevel::warning);
    KELU_NOTICE("test", "too fine");
    test::runOn(*GetLogTask(), [] {
        KELU_WARNING("Tag", "%s",
                     R"({"token_key" : "a\"b","n":1} rtmp://host/live/name?k=v rtmp://host/live end)");
    });
    const auto text = test::frameworkLog().substr(10240);
    EXPECT_THAT(text, ContainsRegex(
                          R"(^\[[0-9-]{10} [0-9:]{8}\]\[[0-9]+\]\[warning\]\[log:[0-9]+\]\[Tag:[0-9]+\] )"));
    EXPECT_THAT(text, HasSubstr(R"({"token_key" : "***","n":1} rtmp://host/live/*** rtmp://host/live end)"));
}

}  // namespace
}  // namespace kelu
