// What the stand-ins keep of their programs' words.

#include <gmock/gmock.h>

#include "standins/base/ChildLog.h"
#include "standins/base/ChildProcess.h"
#include "standins/media/RtmpServer.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

namespace standins {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

// Matches may overlap, since the search resumes one character after the last hit: "aa" is found
// twice in "aaa".
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// A chatty program is kept in bounded size, its first and last words and its end included; one that
// writes its output to a file leaves it to its caller.
TEST(ChildLog, KeepsTheFirstAndLastWordsOfAProgramAndHowItEnded) {
    {
        // Writes about 2.3 MB, far more than the book may hold. The inner scope destroys the
        // process object before the book is read, so its entry has to outlast it.
        ChildProcess chatty({{"seq", "-f", "line %.0f", "1", "200000"}});
        EXPECT_TRUE(chatty.wait(test::patience));
        chatty.log().note("the peer left");
    }
    ChildProcess failing({{"ls", "/no/such/folder"}});
    ChildProcess quiet({.arguments = {"seq", "3"}, .output = test::scratchFolder() / "seq.txt"});
    EXPECT_TRUE(failing.wait(test::patience) && quiet.wait(test::patience));
    // A program's end and the end of its output are noticed separately, so waiting for the
    // processes is not enough. Two closings are due, from seq and the failing ls; the program that
    // writes to a file has none.
    ASSERT_TRUE(test::waitUntil([] { return occurrences(ChildLog::book(), "its output closed") == 2; }));

    const std::string book = ChildLog::book();
    EXPECT_THAT(book, AllOf(HasSubstr("=== seq -f line %.0f 1 200000 (process "), HasSubstr("), from "),
                            HasSubstr("] line 1\n"), HasSubstr("] line 2\n"), HasSubstr("] line 200000\n"),
                            Not(HasSubstr("line 100000\n")), HasSubstr("bytes left out"),
                            HasSubstr("(stand-in) the program ended with status 0"),
                            HasSubstr("(stand-in) the peer left")));
    // The limit covers both programs' entries together, with 1000 bytes to spare for headings and
    // notes.
    EXPECT_LT(book.size(), ChildLog::headBytes + 2 * ChildLog::tailBytes + 1000);
    EXPECT_THAT(
        book, AllOf(HasSubstr("=== ls /no/such/folder"), HasSubstr("No such file or directory"),
                    HasSubstr("(stand-in) its output closed"), HasSubstr("the program ended with status 2")));
    EXPECT_THAT(book, Not(HasSubstr("=== seq 3")));
    // One heading for each program whose output is kept: the first seq and ls.
    EXPECT_EQ(occurrences(book, "=== "), 2u);
}

TEST(ChildLog, ShowsTheEndOfNginxsOwnLog) {
    const RtmpServer server({.folder = test::scratchFolder()});
    EXPECT_THAT(ChildLog::book(), AllOf(HasSubstr("=== nginx -p "), HasSubstr("--- the end of its own log "),
                                        HasSubstr("nginx.log")));
}

}  // namespace
}  // namespace standins
