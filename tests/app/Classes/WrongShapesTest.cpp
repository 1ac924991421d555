// Every page that reads a reply of the platform API, answered with replies of the wrong shape: no page
// crashes, and each shows its error or its empty state.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>

#include "app/Classes/SideMenu/Letters/KXContainerViewController.h"
#include "app/Classes/SideMenu/Letters/MailboxController.h"
#include "tests/support/app/PagesTest.h"
#include "ui/pages/Navigation.h"

namespace test {
namespace {

constexpr auto loginPath = "/auth/user.login";
constexpr auto challengePath = "/auth/user.geetest_str";
constexpr auto noUserText = "服务器返回登录信息错误";

// What a reply could hold in "data", if anything.
struct Shape {
    // Forms the second half of the test's name. The check of ApplicationStatus also compares it
    // with "EachKeyANumberAsText", so a rename here must be made there too.
    const char* name;
    /// The envelope for the keys that the page reads.
    std::function<QJsonObject(const QStringList& keys)> envelope;
    // Tells the checks which outcome to expect. It is true for an object without the expected keys
    // as well: what counts is that "data" is an object, not what it holds.
    bool dataIsObject;
};

// The code stays 0 and the message empty, so "data" alone decides how a page takes the reply.
QJsonObject withData(const QJsonValue& data) {
    return {{"code", 0}, {"message", ""}, {"data", data}};
}

/// Each key that the page reads holds `value`.
QJsonObject eachKey(const QStringList& keys, const QJsonValue& value) {
    // For the keys "logs" and "cnt" and the value "12" this gives {"logs":"12","cnt":"12"}, so a
    // page meets the wrong type whichever key it reads first.
    QJsonObject data;
    for (const QString& key : keys) {
        data[key] = value;
    }
    return data;
}

const Shape shapes[] = {
    {"DataAnArray",
     [](auto&) {
         return withData(QJsonArray{QJsonObject{{"a", 1}}, 2});
     },
     false},
    {"DataAText", [](auto&) { return withData("data"); }, false},
    {"DataANumber", [](auto&) { return withData(7); }, false},
    {"DataNull", [](auto&) { return withData(QJsonValue::Null); }, false},
    {"NoData",
     [](auto&) {
         // "message" is left out here along with "data", so the envelope itself is incomplete.
         return QJsonObject{{"code", 0}};
     },
     false},
    {"DataWithoutItsKeys",
     [](auto&) {
         return withData(QJsonObject{{"other", 1}});
     },
     true},
    {"EachKeyANumberAsText",
     [](const QStringList& keys) {
         // The envelope is off as well: the code is text and the message an object. As
         // dataIsObject is true, the sign-in is still expected to succeed, so "0" has to count as
         // the code 0.
         return QJsonObject{{"code", "0"}, {"message", QJsonObject{{"a", 1}}}, {"data", eachKey(keys, "12")}};
     },
     true},
    {"EachKeyAnObject",
     [](const QStringList& keys) {
         return withData(eachKey(keys, QJsonObject{{"text", "x"}}));
     },
     true},
    {"EachKeyAListOfNonObjects",
     [](const QStringList& keys) {
         // A number, a text, a null and a nested array: no element is an object, so a page that
         // builds rows from the list must drop all four and show its empty state.
         return withData(eachKey(keys, QJsonArray{1, "x", QJsonValue::Null, QJsonArray{2}}));
     },
     true},
};

// Operation holds functions that take this class, and the class takes Operation as its parameter.
// A reference needs no complete type, so declaring the name breaks the circle.
class WrongShapes;

// An operation whose reply a page reads, and how that page is brought to ask for it.
struct Operation {
    // Forms the first half of the test's name. GoogleTest takes only letters, digits and
    // underscores there, and the pair of names must be unique.
    const char* name;
    // Used twice by the test, to script the answer and to wait for the request, so both must mean
    // the same address. It may end in * where the rest of the address varies.
    const char* path;
    QStringList keys;  ///< What the page reads in "data".
    /// Leaves the app where the page asks; the answer has been scripted before.
    std::function<void(WrongShapes&)> open;
    /// What the page must show once it has the answer.
    std::function<void(WrongShapes&, const Shape&)> check;
};

// Must stay above the table of operations, which copies it during static initialisation; within
// one source file that runs in the order of definition.
const QStringList userKeys{"uid", "token",      "roomId", "nickname", "avatar", "isAnchor",
                           "exp", "applyLevel", "slevel", "rich",     "role",   "bindMobile"};
const QStringList roomKeys{"id",         "uid",      "title", "nickname", "flashvars", "anchorAttr",
                           "permission", "liveTime", "share", "videoId",  "rtmpUrl",   "status"};

// The functions in the table of operations are no members of this class, so the using declarations
// make the names that they need public here.
class WrongShapes : public PagesTest, public testing::WithParamInterface<std::tuple<Operation, Shape>> {
public:
    using PagesTest::api;
    using PagesTest::global;
    using PagesTest::launch;
    using PagesTest::launchAsHost;
    using PagesTest::signInDemoUser;

    // The challenge is answered with text that is no JSON, so the sign-in has to get to the login
    // request without a usable challenge. That answer must be scripted before the form is
    // submitted.
    void signIn() {
        launch();
        answerOnce(api.server(), challengePath, "<html>");
        submitSignIn();
    }

    void openSideMenuPage(const char* item) {
        launchAsHost();
        openSideMenu();
        click(item);
    }

    // Looks the page up anew at each call, as it exists only once the menu item has been clicked.
    kx::KXContainerViewController* letters() { return find<kx::KXContainerViewController>("收件箱"); }

    // Expects rather than asserts, so a missing text is reported by name and the rest of the check
    // still runs.
    static void expectShowing(const char* text) { EXPECT_TRUE(waitForText(text)) << text; }
};

// Each entry is run against each shape, so a check has to hold for all of them and branch where
// the outcome differs.
const Operation operations[] = {
    {"SignIn", loginPath, userKeys, &WrongShapes::signIn,
     [](WrongShapes& test, const Shape& shape) {
         if (!shape.dataIsObject) {
             test.expectShowing(noUserText);
         }
         // Any object signs the user in, even one without a single known key; DataNull, for one,
         // must leave the user signed out and show the error.
         EXPECT_EQ(test.global.isLogin, shape.dataIsObject);
     }},
    {"ProfileAtLaunch", "/user/user.info", userKeys,
     [](WrongShapes& test) {
         // The user has to be there before the launch, because the profile is asked for at the
         // start of the app.
         test.signInDemoUser();
         test.launch();
     },
     [](WrongShapes& test, const Shape& shape) {
         // The reply must not replace the identity: with EachKeyANumberAsText it brings the uid
         // "12", and the user still keeps the demo's.
         EXPECT_EQ(test.global.user()->uid, QString::number(standins::demo::uid));
         if (!shape.dataIsObject) {
             WrongShapes::expectShowing("登录");
         }
     }},
    {"ApplicationStatus",
     "/anchor/anchor.applyStatus",
     {"status"},
     [](WrongShapes& test) {
         // The account is changed before the sign-in, whose reply must already describe a host
         // with applyLevel 1 for the app to go on and ask for the status.
         test.api.withState([](standins::PlatformState& state) {
             standins::Account& host = state.accounts[standins::demo::uid];
             host.isAnchor = true;
             host.extra["applyLevel"] = 1;
         });
         test.signIn();
     },
     [](WrongShapes&, const Shape& shape) {
         // A status that is no number reads as 0, under review; "12" is no known status.
         WrongShapes::expectShowing(std::string_view(shape.name) == "EachKeyANumberAsText"
                                        ? "申请状态未知，请稍后重试"
                                        : "正在审核中");
     }},
    {"RoomOfThePreparationPage", "/static/v2.1/room/*", roomKeys,
     [](WrongShapes& test) {
         test.signInDemoUser();
         test.launch();
     },
     [](WrongShapes&, const Shape& shape) {
         EXPECT_TRUE(waitUntilGone("正在准备直播.."));
         if (!shape.dataIsObject) {
             // Without a room the page must say so, and not go on loading.
             WrongShapes::expectShowing("获取房间信息失败");
             EXPECT_TRUE(waitUntilGone("加载中..."));
             // Closes the error first, as the steps below need the page under it.
             click("确定");
         }
         WrongShapes::expectShowing("开始直播");
         openSideMenu();  // The menu shows the room's heat and category.
         WrongShapes::expectShowing("我的收益");
     }},
    {"GameCategories",
     "/static/v2.1/game/lists/*",
     {"games"},
     [](WrongShapes& test) { test.launchAsHost(); },
     [](WrongShapes& test, const Shape&) {
         openSideMenu();
         click("游戏分类");
         click("完成");
         // Lets a request that the click set off reach the server first; otherwise the list below
         // could be empty merely because it was read too early.
         settleUi();
         EXPECT_TRUE(test.api.server().requests("/anchor/live_user.editinfo").empty());
     }},
    {"IncomeGifts",
     "/user/log.giftget",
     {"logs", "cnt"},
     [](WrongShapes& test) { test.openSideMenuPage("我的收益"); },
     [](WrongShapes&, const Shape&) { WrongShapes::expectShowing("ic_no_income"); }},
    {"IncomeBeans",
     "/user/log.bean",
     {"logs", "cnt"},
     [](WrongShapes& test) { test.openSideMenuPage("我的收益"); },
     [](WrongShapes&, const Shape&) {
         // The test has already waited for the request when this check runs, so it goes out on
         // opening the page. The click only brings its list into view.
         click("金豆流水");
         WrongShapes::expectShowing("ic_no_income");
     }},
    {"IncomeAds",
     "/anchor/live_user.adMonthIncome",
     {"list"},
     [](WrongShapes& test) { test.openSideMenuPage("我的收益"); },
     [](WrongShapes&, const Shape&) {
         // As with the beans, the reply has arrived before this tab is chosen.
         click("广告收入");
         WrongShapes::expectShowing("ic_no_income");
     }},
    {"Inbox",
     "/user/letter.inbox",
     {"total", "list", "logs"},
     [](WrongShapes& test) { test.openSideMenuPage("消息中心"); },
     [](WrongShapes& test, const Shape&) {
         // The outbox still gets its proper answer. Waiting for its 3 letters shows that the page
         // can load, so the empty inbox comes from the wrong reply and not from an early look.
         EXPECT_TRUE(waitUntil([&] { return test.letters()->sendVC()->dataArr().size() == 3; }));
         EXPECT_TRUE(test.letters()->recieveVC()->dataArr().empty());
     }},
    {"Outbox",
     "/user/letter.outbox",
     {"total", "list", "logs"},
     [](WrongShapes& test) { test.openSideMenuPage("消息中心"); },
     [](WrongShapes& test, const Shape&) {
         // The mirror of the inbox case: 20 received letters arrive while the sent ones stay
         // empty.
         EXPECT_TRUE(waitUntil([&] { return test.letters()->recieveVC()->dataArr().size() == 20; }));
         EXPECT_TRUE(test.letters()->sendVC()->dataArr().empty());
     }},
    {"LetterDetail",
     "/user/letter.detail",
     {"id", "title", "content", "touid", "nickname", "dateline"},
     [](WrongShapes& test) {
         test.openSideMenuPage("消息中心");
         // A failed assertion leaves only this function, not the test, which then goes on to wait
         // for the request.
         ASSERT_TRUE(waitForText("Hello"));
         click("Hello");
     },
     [](WrongShapes&, const Shape&) {
         EXPECT_TRUE(waitUntilGone("正在加载"));
         WrongShapes::expectShowing("私信详情");
     }},
};

// The order matters: the answer is scripted before the page can ask, and the check waits until the
// reply has been handled.
TEST_P(WrongShapes, CrashNoPage) {
    const auto& [operation, shape] = GetParam();
    answerOnce(api.server(), operation.path,
               QJsonDocument(shape.envelope(operation.keys)).toJson(QJsonDocument::Compact).toStdString());
    operation.open(*this);
    // Without this a page that never asked would pass, since nothing wrong would have reached it.
    awaitRequest(api.server(), operation.path);
    awaitReplies();
    settleUi();
    operation.check(*this, shape);
    // Runs what the check itself set off, so that a crash in late work falls into this case and
    // not into the next.
    settleUi();
}

// Combines 11 operations with 9 shapes, which makes 99 cases.
INSTANTIATE_TEST_SUITE_P(Replies, WrongShapes,
                         testing::Combine(testing::ValuesIn(operations), testing::ValuesIn(shapes)),
                         [](const auto& info) {
                             // Gives names such as SignIn_DataNull, by which a single case can be
                             // run.
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace test
