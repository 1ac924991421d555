/*
 * Covers alerts, passing messages and the text helpers behind one set of common functions. The
 * window cases show something, then click or advance a frozen clock, and look at what is on
 * screen. The text cases need no window.
 */
#include <thread>

#include <gmock/gmock.h>

#include "app/Common/UI/CommonFunc.h"
#include "tests/support/ui/WindowTest.h"

namespace {

using namespace kx;
using namespace std::chrono_literals;
using Feedback = test::WindowTest;

TEST_F(Feedback, AlertsMayBeAskedForOnAnyThreadAndReportTheirButton) {
    std::vector<int> tapped;
    const auto record = [&](int index) { tapped.push_back(index); };
    for (const char* button : {"取消", "确定"}) {
        // The join blocks this thread, so showConfirm has to return without waiting for it;
        // otherwise both would hang.
        std::jthread([&] { CommonFunc::showConfirm("标题", "继续吗", record); }).join();
        test::click(button);
    }
    CommonFunc::showAlert("标题", "完成", record);
    test::click("确定");
    // Cancel reports 0 and confirm 1. The last 0 comes from showAlert, whose single button is also
    // its first.
    EXPECT_THAT(tapped, testing::ElementsAre(0, 1, 0));

    CommonFunc::showAlert("网络错误");
    EXPECT_TRUE(test::waitForText("提示"));
    test::click("确定");
    EXPECT_FALSE(test::isShowing("网络错误"));
}

TEST_F(Feedback, MessagesReplaceEachOtherAndGoInTheirTime) {
    const test::FrozenClock frozen;
    ui::Page* page = showPage();
    // Settles after the clock has moved, so a message whose time is up is gone before the look.
    const auto showsAfter = [](platform::Duration time, const QString& text) {
        test::advance(time);
        test::settleUi();
        return test::isShowing(text);
    };
    CommonFunc::showLoadingMessage("加载中", page);
    // A loading message has no end of its own: it stays until it is replaced or cleared.
    EXPECT_TRUE(showsAfter(10s, "加载中"));
    CommonFunc::showMessage("已保存", page);
    EXPECT_FALSE(showsAfter(0s, "加载中"));
    // The two steps add up to exactly 2 seconds, the moment at which the message goes.
    EXPECT_TRUE(showsAfter(1999ms, "已保存"));
    EXPECT_FALSE(showsAfter(1ms, "已保存"));

    CommonFunc::showLoadingMessage("加载中", page);
    CommonFunc::clearAllMessages(page);
    EXPECT_FALSE(showsAfter(0s, "加载中"));

    CommonFunc::showTip("提醒", page);
    // A blank tip is ignored and leaves the one before it on screen for its full second.
    CommonFunc::showTip("  ", page);
    EXPECT_TRUE(showsAfter(999ms, "提醒"));
    EXPECT_FALSE(showsAfter(1ms, "提醒"));

    auto* doomed = new ui::View(page);
    EXPECT_EQ(CommonFunc::findViewController(doomed), page);
    // The message belongs to a view that is deleted right after, and must go with it. A null view
    // is ignored.
    CommonFunc::showMessage("太迟", doomed);
    CommonFunc::showMessage("太迟", nullptr);
    delete doomed;
    EXPECT_FALSE(showsAfter(0s, "太迟"));
}

TEST(CommonFuncText, FormatsParsesAndScrambles) {
    // The unit is chosen before rounding: 1048575 is one byte short of a megabyte and shows as
    // 1024.0KB. The larger the unit, the more decimals.
    const std::pair<qint64, QString> sizes[] = {{-5, "-5B"},         {1023, "1023B"},
                                                {1536, "1.5KB"},     {1048575, "1024.0KB"},
                                                {1048576, "1.00MB"}, {1 << 30, "1.000GB"}};
    for (const auto& [bytes, text] : sizes) {
        EXPECT_EQ(CommonFunc::bytesToAvaiUnit(bytes), text);
    }

    const QMap<QString, QString> pairs{{"x", "%41?"}, {"y", "2"}};
    // Reading starts after the question mark. The last "x" wins and is not decoded; "z" and
    // "w=1=2" are dropped, having no or two equals signs.
    EXPECT_EQ(CommonFunc::getURLParams("a?x=1&y=2&z&w=1=2&x=%41?"), pairs);
    EXPECT_TRUE(CommonFunc::getURLParams("a=1").isEmpty());

    // Adds the key to the text, repeating it: a + 1 is b, b + 2 is d, and the low byte 0x2D of the
    // third character plus 1 is 0x2E.
    EXPECT_EQ(CommonFunc::dateEncode("ab中", "\x01\x02"), QByteArray("bd\x2E").toBase64());
    EXPECT_TRUE(CommonFunc::dateEncode("\xFF", "k").isNull());
    // With an empty key there is nothing to add, and the result is null.
    EXPECT_TRUE(CommonFunc::dateEncode("a", "").isNull());
}

}  // namespace
