/*
 * Covers the identifier of the device, a few readers of versions and addresses, and the log. The
 * identifier is kept in slot files and in the app's defaults, so its cases fill or read both and
 * empty the cache to act out a new run. The log cases read what is written, through a watcher or
 * from the captured error output. Fixtures restore what a case changed for the whole process.
 */
#include <arpa/inet.h>
#include <gmock/gmock.h>

#include "app/Common/Log/Logger.h"
#include "app/Common/Tool/DeviceTool.h"
#include "app/Common/Tool/KXDeviceID.h"
#include "platform/storage/Files.h"
#include "platform/storage/UserDefaults.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/PrintQt.h"
#include "tests/support/Sandbox.h"

namespace kx {
namespace {

using KXDeviceID::ErrorCode;

// Writes the content as it is, so a case can also plant a slot that does not parse.
void fillSlot(int index, const std::string& content) {
    platform::createPrivateFolder(KXDeviceID::slotFile(index).parent_path());
    platform::writeFile(KXDeviceID::slotFile(index), content);
}

/// Each case finds the machine as a first run of the app does: folders of its own (the slots lie in the data
/// folder, the app's own copy in its defaults), and no identifier kept from an earlier case.
class DeviceID : public testing::Test {
protected:
    ~DeviceID() override { KXDeviceID::setOptOut(false); }  // Empties the cache, in the case's folders.

private:
    const test::FreshFolders folders_;
};

TEST_F(DeviceID, AFirstRunMakesOneAndClaimsTheFirstSlot) {
    const QString identifier = KXDeviceID::value();
    EXPECT_THAT(identifier.toStdString(), testing::MatchesRegex("[0-9a-f]{40}"));
    // The slot and the app's own copy hold the same text, which also names the slot that was
    // claimed.
    EXPECT_EQ(platform::readFile(KXDeviceID::slotFile(0)), platform::UserDefaults().get("DeviceID"));
    EXPECT_THAT(platform::UserDefaults().get("DeviceID").value(), testing::HasSubstr("org.DeviceID.slot.0"));
    EXPECT_EQ(KXDeviceID::valueWithError().description, "DeviceID in cache from first call");

    {
        // No file may grow past 10 bytes in this block, so the opt-out cannot be saved. It must
        // report that and leave the identifier as it was.
        const test::FileSizeLimit full(10);
        EXPECT_FALSE(KXDeviceID::setOptOut(true));
    }
    EXPECT_EQ(KXDeviceID::value(), identifier);
    EXPECT_TRUE(KXDeviceID::setOptOut(true));
    EXPECT_THAT(KXDeviceID::valueWithError(),
                testing::FieldsAre(QString(40, '0'), ErrorCode::optedOut, testing::_));
    EXPECT_TRUE(KXDeviceID::setOptOut(false));
    // Opting in again brings back the earlier identifier instead of making a new one.
    EXPECT_EQ(KXDeviceID::value(), identifier);
    EXPECT_FALSE(exists(KXDeviceID::slotFile(1)));
}

TEST_F(DeviceID, AdoptsTheMajorityOnceAndThenKeepsItsOwn) {
    fillSlot(0, R"({"DeviceID":"A"})");
    fillSlot(1, R"({"DeviceID":"A"})");
    fillSlot(2, R"({"DeviceID":"B"})");
    fillSlot(3, "damaged");
    // "A" has two slots and "B" one. The damaged slot has no vote, and is then rewritten with the
    // winner.
    EXPECT_EQ(KXDeviceID::value(), "A");
    EXPECT_THAT(platform::readFile(KXDeviceID::slotFile(3)).value(), testing::HasSubstr(R"("DeviceID":"A")"));

    fillSlot(0, R"({"DeviceID":"B"})");
    fillSlot(1, R"({"DeviceID":"B"})");
    KXDeviceID::setOptOut(false);  // Empties the cache, as a new run would.
    // The slots now favour "B", but the app's own copy still says "A". That copy wins, and the
    // mismatch is reported.
    EXPECT_THAT(KXDeviceID::valueWithError(), testing::FieldsAre("A", ErrorCode::compromised, testing::_));
}

TEST(DeviceTool, ReadsVersionsAndAddresses) {
    // The letter and the second dot are dropped, so 10.3.1 reads as 10.31.
    EXPECT_FLOAT_EQ(DeviceTool::getFloatFromVersion("v10.3.1"), 10.31F);
    EXPECT_EQ(DeviceTool::getIPV6("127.0.0.7"), "127.0.0.7");
    EXPECT_TRUE(DeviceTool::getIPV6({}).isNull());

    // Eight groups of four digits leave nothing to shorten: with the colons that is 39 characters,
    // the longest purely hexadecimal form.
    constexpr auto longest = "2001:db8a:1111:2222:3333:4444:5555:6666";
    in6_addr address{};
    ASSERT_EQ(inet_pton(AF_INET6, longest, &address), 1);
    EXPECT_EQ(DeviceTool::formatIPV6Address(address), longest);
}

/// A case that changes the level gives back the one that a process starts with.
class Logger : public testing::Test {
protected:
    ~Logger() override { setLogLevel(defaultLogLevel); }
};

TEST_F(Logger, WritesWhatItsLevelAllows) {
    QStringList messages;
    const auto watcher = watchConsole([&](const QString& message) { messages.append(message); });
    logInfo("info");
    logDebug("debug");
    setLogLevel(0);
    logError("error");
    logLine("plain");
    // "debug" is held back by the starting level and "error" by level 0, while logLine writes at
    // any level.
    EXPECT_EQ(messages, (QStringList{"info", "plain"}));
}

TEST_F(Logger, WritesEachMessageAsOneLineWhateverItHolds) {
    // The first message would look like two log entries if its break were kept. The second holds
    // control characters and a Unicode line separator, which come out as escapes, while Chinese
    // text and brackets stay as they are.
    const std::vector<std::pair<QString, std::string>> cases{
        {"cmdid:getuc\n2026-12-29 12:00:00.000 【BarrageTool】5、成功登录弹幕服务器",
         "cmdid:getuc\\n2026-12-29 12:00:00.000 【BarrageTool】5、成功登录弹幕服务器"},
        {QString("a\r\tb\x1b[2J") + QChar(0x7F) + QChar(0x85) + QChar(0x2028) + "c",
         "a\\r\\tb\\x1b[2J\\x7f\\x85\\u2028c"},
        {"主播好[微笑]", "主播好[微笑]"},
    };
    for (const auto& [message, line] : cases) {
        // Reading the captured output ends the capture, so each round starts its own.
        testing::internal::CaptureStderr();
        logLine(message);
        logInfo(message);
        const std::string written = testing::internal::GetCapturedStderr();
        // Two calls give two line ends; a third would come from the message.
        EXPECT_EQ(std::ranges::count(written, '\n'), 2) << written;
        EXPECT_THAT(written, testing::HasSubstr(" " + line + "\n"));
    }
    testing::internal::CaptureStderr();
    logFramed("user/rich.get", "余额\n不足");
    EXPECT_THAT(
        testing::internal::GetCapturedStderr(),
        testing::EndsWith("\n===================\n【user/rich.get】\n 余额\\n不足 \n===================\n"));
    // The app's own frame around a server's text keeps its breaks; the text does not add one.
    testing::internal::CaptureStderr();
    // Each element is a line of its own, and only a break inside an element is escaped. The empty
    // first one leaves the prefix alone on its line.
    logLines({"", "== fullPushUrl ==", "rtmp://h/live/***\n2026-12-29 forged", ""});
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::EndsWith(" \n== fullPushUrl ==\nrtmp://h/live/***\\n2026-12-29 forged\n\n"));
}

}  // namespace
}  // namespace kx
