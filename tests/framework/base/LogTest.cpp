/*
 * Drives the logging macros and reads back the bytes that reach the files: rotation over three
 * scrambled files, the prefix of a line, the level filter, cutting, masking, and the escaping of
 * control characters. The log belongs to the whole process, so each test opens it anew before it
 * writes, either by init_log in a scratch folder or through test::startFrameworkLog. The table
 * tests give each message a tag and let messagesOf take the prefix off again, so that they compare
 * nothing but the message.
 */
#include <sstream>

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
    // A full file has exactly this size whatever the length of its lines, so a line can begin in
    // one file and end in the next.
    constexpr std::uintmax_t maxBytes = 1001;
    const auto folder = test::scratchFolder();
    const LogPaths files{folder / "1", folder / "2", folder / "3"};
    int lines = 0;
    // Each call opens the log again on the same files while the line counter goes on, so the
    // second call also checks that reopening continues the log. The flush comes before isDone
    // because isDone looks at sizes on disk.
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
    // The tool gets the files from the oldest to the newest: files[0] was restarted last, so it
    // comes at the end.
    const auto text =
        standins::runProgram({test::builtProgram("kelu-unscramble"), files[1], files[2], files[0]}).output;
    EXPECT_THAT(text, Not(HasSubstr("line 0.")));
    // files[0] has only just restarted, so the last fifteen lines reach back into files[2].
    // Matching from the end of the prefix to the line break shows that a line divided between two
    // files is whole again.
    for (int line = lines - 15; line < lines; ++line) {
        EXPECT_THAT(text, HasSubstr(format("] line %d.\n", line)));
    }
}

TEST(Log, ALineHasItsOriginAndIsFilteredCutAndMasked) {
    const auto folder = test::startFrameworkLog();
    KELU_ERROR("first", "%s", std::string(20'000, 'x'));
    // The limit covers the whole entry with its prefix, not the message alone. The next entry
    // therefore starts at byte 10240, which the substr below relies on.
    EXPECT_EQ(test::frameworkLog().size(), 10240U);

    init_log(folder / "keluavlog1.txt", folder / "2", folder / "3", 1 << 20);
    set_log_level(LogLevel::warning);
    // Finer than the level just set, so it must leave no trace: the pattern below is anchored at
    // byte 10240 and asks for a warning there.
    KELU_NOTICE("test", "too fine");
    test::runOn(*GetLogTask(), [] {
        KELU_WARNING("Tag", "%s",
                     R"({"token_key" : "a\"b","n":1} rtmp://host/live/name?k=v rtmp://host/live end)");
    });
    const auto text = test::frameworkLog().substr(10240);
    EXPECT_THAT(text, ContainsRegex(
                          R"(^\[[0-9-]{10} [0-9:]{8}\]\[[0-9]+\]\[warning\]\[log:[0-9]+\]\[Tag:[0-9]+\] )"));
    // The token's value holds an escaped quote, and the mask has to run past it to the closing
    // one, or b would stay readable. The second address has no part after live, so nothing in it
    // is hidden.
    EXPECT_THAT(text, HasSubstr(R"({"token_key" : "***","n":1} rtmp://host/live/*** rtmp://host/live end)"));
}

/// The messages of the lines that `tag` wrote, as the files hold them.
std::vector<std::string> messagesOf(std::string_view tag) {
    std::vector<std::string> messages;
    std::istringstream lines(test::frameworkLog());
    const std::string origin = format("[%s:", tag);
    for (std::string line; std::getline(lines, line);) {
        if (const auto at = line.find(origin); at != line.npos) {
            messages.push_back(line.substr(line.find("] ", at) + 2));
        }
    }
    return messages;
}

TEST(Log, HidesStreamNamesAndSecretsInEveryForm) {
    // Each pair is the text logged and the message expected. An rtmp address keeps its host and
    // first path part and loses the rest with its query; a media file over HTTP loses its whole
    // path but keeps the extension, so live/s1.flv?sign=x becomes ***.flv.
    const std::pair<std::string_view, std::string_view> cases[] = {
        // Media addresses; the service's own stay readable.
        {"rtmp://host/live/s1", "rtmp://host/live/***"},
        {"RTMP://Host:1935/Live/s1?token=abc, next", "RTMP://Host:1935/Live/***, next"},
        {"url(rtmps://host/live/s1) or state", "url(rtmps://host/live/***) or state"},
        {"play http://host/live/s1.flv?sign=x ok", "play http://host/***.flv ok"},
        {"HTTP://host/s1.FLV", "HTTP://host/***.FLV"},
        {"https://host/hls/s1/index.m3u8", "https://host/***.m3u8"},
        {"base Url https://host/liveroom/login", "base Url https://host/liveroom/login"},
        {"https://host/dispatch?id=u1&stream=s1&type=1", "https://host/dispatch?id=u1&stream=***&type=1"},
        // JSON, with its slashes escaped, and JSON inside a JSON text.
        {R"({"publish_url":"rtmp:\/\/h\/live\/s1","hdl_url":["http:\/\/h\/live\/s1.flv"]})",
         R"({"publish_url":"rtmp:\/\/h\/live\/***","hdl_url":["http:\/\/h\/***.flv"]})"},
        {R"({"AppSecret":"a1","signature" : "b2","session_secret":"","token_key":"c\"3","n":1})",
         R"({"AppSecret":"***","signature" : "***","session_secret":"","token_key":"***","n":1})"},
        {R"({"signature":12345})", R"({"signature":***})"},
        // A reply in pretty JSON; its line breaks are escaped after the masking.
        {"{\n\t\"token_key\" :\n\t\t\"c3\",\n\t\"AppSecret\":\t\"a1\"\r\n}",
         "{\\n\t\"token_key\" :\\n\t\t\"***\",\\n\t\"AppSecret\":\t\"***\"\\r\\n}"},
        {R"({"msg":"{\"token_key\":\"c3\",\"url\":\"rtmp:\/\/h\/l\/s1\"}","n":1})",
         R"({"msg":"{\"token_key\":\"***\",\"url\":\"rtmp:\/\/h\/l\/***\"}","n":1})"},
        {R"({"msg":"{\"a\":\"{\\\"session_secret\\\":\\\"x\\\\\\\"y\\\"}\"}"})",
         R"({"msg":"{\"a\":\"{\\\"session_secret\\\":\\\"***\\\"}\"}"})"},
        // Forms and lines, plain and URL-encoded.
        {"session_secret=abc&signature=def token_key: ghi AppSecret = jkl",
         "session_secret=***&signature=*** token_key: *** AppSecret = ***"},
        {"custom_url=rtmp%3A%2F%2Fhost%2Flive%2Fs1&x=1", "custom_url=rtmp%3A%2F%2Fhost%2Flive%2F***"},
        {"s=%7B%22token_key%22%3A%22c3%22%2C%22n%22%3A1%7D",
         "s=%7B%22token_key%22%3A%22***%22%2C%22n%22%3A1%7D"},
        {"a%3D1%26token%3Dabc%26n%3D1", "a%3D1%26token%3D***%26n%3D1"},
        {R"(error\nsignature=abc)", R"(error\nsignature=***)"},
        // Words that only look like secrets.
        {"CheckSignature fail, key length 3, AppSecret Error, stream: s1",
         "CheckSignature fail, key length 3, AppSecret Error, stream: s1"},
    };
    test::startFrameworkLog();
    for (const auto& [text, expected] : cases) {
        // The text is an argument and not the format, because the URL-encoded cases contain
        // percent signs.
        KELU_NOTICE("mask", "%s", text);
    }
    const auto messages = messagesOf("mask");
    // Fatal, since the loop uses the index of a message to find its case. The pretty JSON case
    // counts as one message only because its line breaks are escaped.
    ASSERT_EQ(messages.size(), std::size(cases));
    for (std::size_t index = 0; index < messages.size(); ++index) {
        EXPECT_EQ(messages[index], cases[index].second) << cases[index].first;
    }
}

TEST(Log, OutsideTextCannotStartALine) {
    test::startFrameworkLog();
    // The text carries a line break followed by a forged prefix, then control characters: carriage
    // return, escape, delete, U+0085 and U+2028. These come out as visible escapes, while the tab
    // and the Chinese character pass unchanged.
    KELU_NOTICE("reply", "%s",
                "ok\n[2026-01-01 00:00:00][1][important][hc:1][Forged:1] owned\r\x1b[2J\x7f\xc2\x85"
                "\xe2\x80\xa8 tab\there \xe4\xbd\xa0\n");
    KELU_NOTICE("next", "line");
    const std::string text = test::frameworkLog();
    // One line break for each of the two calls. The break that ends the text is dropped, not
    // escaped, as the expected message below shows.
    EXPECT_EQ(std::ranges::count(text, '\n'), 2);
    EXPECT_THAT(
        messagesOf("reply"),
        testing::ElementsAre(R"(ok\n[2026-01-01 00:00:00][1][important][hc:1][Forged:1] owned\r\x1b[2J)"
                             R"(\x7f\u0085\u2028 tab)"
                             "\there \xe4\xbd\xa0"));
    EXPECT_THAT(messagesOf("next"), testing::ElementsAre("line"));
}

}  // namespace
}  // namespace kelu
