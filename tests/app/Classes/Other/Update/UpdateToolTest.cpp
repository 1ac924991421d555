/*
 * Publishes releases on a test update service, runs the update check and looks at the alert, at
 * the addresses handed to the URL opener and at the console. The fixture shows a window with an
 * empty page before the first check and installs an opener that records into `opened` instead of
 * launching a browser. `checkFor` publishes first, then checks, then waits for the replies and the
 * UI, so a test can assert as soon as it returns.
 */
#include "app/Classes/Other/Update/UpdateTool.h"
#include "tests/support/app/AppTest.h"
#include "tests/support/app/ConsoleCapture.h"
#include "tests/support/ui/Driver.h"
#include "ui/pages/Page.h"
#include "ui/pages/UrlOpener.h"
#include "ui/pages/Window.h"

namespace kx {
namespace {

int occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    // Resuming one character on counts overlapping matches too: "aa" occurs twice in "aaa", at 0
    // and at 1.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

class Update : public test::AppTest {
protected:
    Update() {
        window.setRootPage(new ui::Page);
        window.show();
        ui::setUrlOpener([this](const QString& url) {
            opened.push_back(url.toStdString());
            return true;
        });
    }
    // The installed opener captures this fixture, so it has to go before the fixture does.
    ~Update() override { ui::setUrlOpener({}); }

    void checkFor(const standins::UpdateService::Release& release) {
        updateService.publish(release);
        UpdateTool::checkFirUpdate();
        awaitReplies();
        test::settleUi();
    }

    ui::Window window;
    std::vector<std::string> opened;
};

TEST_F(Update, AForcedOneOffersOnlyTheDownloadPage) {
    // The leading 强制更新 makes the release a forced one and is cut from the text, which leaves 请升级
    // in the alert.
    checkFor({"121", "2.0", "强制更新请升级"});
    EXPECT_THAT(test::visibleTexts(), testing::IsSupersetOf({"发现新版本(2.0)\n121", "请升级", "更新"}));
    EXPECT_FALSE(test::isShowing("下次再说"));
    test::keepScreenshot("update-forced");

    test::click("更新");
    EXPECT_TRUE(test::waitUntilGone("请升级"));
    EXPECT_THAT(opened, testing::ElementsAre(updateService.downloadUrl()));
}

TEST_F(Update, AnOptionalOneCanBePutOff) {
    checkFor({"121", "2.0", "修复问题"});
    test::click("下次再说");
    EXPECT_TRUE(test::waitUntilGone("修复问题"));
    EXPECT_THAT(opened, testing::IsEmpty());

    // As text "1000" would sort before "120", so this alert appears only if builds are compared as
    // numbers.
    checkFor({"1000", "3.0", "修复问题"});
    test::click("更新");
    EXPECT_THAT(opened, testing::SizeIs(1));
}

TEST_F(Update, ABuildThatIsNotNewerShowsNothing) {
    // An equal build, a lower one that sorts higher as text, and one that is no number at all.
    for (const char* build : {"120", "99", "next"}) {
        checkFor({build, "2.0", "强制更新"});
        EXPECT_FALSE(test::isShowing("发现新版本")) << build;
    }
}

TEST_F(Update, AnAddressThatIsNoWebPageShowsNothingAndSaysSoOnce) {
    for (const char* address : {"file:///etc/passwd", "FILE:///home", "mailto:a@b.c", "javascript:alert(1)",
                                "x-scheme-handler://run", "http:///no-host", "//example.com/download"}) {
        // A fresh capture per address keeps the count of messages from adding up over the loop.
        const test::ConsoleCapture console;
        checkFor({"121", "2.0", "强制更新请升级", address});
        EXPECT_FALSE(test::isShowing("发现新版本")) << address;
        EXPECT_EQ(occurrences(console.text(), "No update alert"), 1) << address;
    }
    EXPECT_THAT(opened, testing::IsEmpty());

    // The scheme is matched without regard to case, and the address is opened exactly as it was
    // sent.
    checkFor({"121", "2.0", "修复问题", "HTTPS://example.com/download"});
    test::click("更新");
    EXPECT_THAT(opened, testing::ElementsAre("HTTPS://example.com/download"));
}

}  // namespace
}  // namespace kx
