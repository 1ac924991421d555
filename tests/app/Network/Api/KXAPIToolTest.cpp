// The operations that do more than pass a reply on, and the stand-in's side of the main ones.

#include "app/Datas/KXGlobalObject.h"
#include "app/Network/Api/KXAPITool.h"
#include "platform/storage/Settings.h"
#include "tests/support/app/AppTest.h"
#include "tests/support/app/Outcomes.h"

namespace kx::KXAPITool {
namespace {

using namespace std::chrono_literals;

// Only the first three bytes are those of a JPEG; the uploads below are expected to carry the
// bytes as they are.
const QByteArray jpeg = "\xff\xd8\xff picture";
constexpr auto avatarPath = "/tuvel/upload/user.avatar";

// Signs the demo user in before each case, so `user` is the session's own user and a change to it,
// such as an empty token, reaches the operations. Awaiting an outcome also takes it away, so one
// `outcomes` serves several operations in turn.
class ApiTool : public test::AppTest {
protected:
    standins::HttpServer& server = api.server();
    std::shared_ptr<KXUser> user = signInDemoUser();
    test::Outcomes<> outcomes;
};

TEST_F(ApiTool, AHostsLiveChangesTheRoom) {
    // A reference to the global's own pointer, not a copy of it, so that it shows the room that
    // loadOwnRoom puts there later.
    const auto& room = KXGlobalObject::sharedKXGlobalObject().roomInfo;
    editRoomTitle("新标题", 661, outcomes.callbacks());
    EXPECT_EQ(outcomes.await(), "success");
    startLive(outcomes.callbacks());
    EXPECT_EQ(outcomes.await(), "success");
    EXPECT_EQ(outcomes.reply.data().value("videoId"), "v77");

    loadOwnRoom();
    ASSERT_TRUE(room);
    EXPECT_EQ(room->ID, "77");
    EXPECT_EQ(room->title, "新标题");
    EXPECT_EQ(room->gameName, "策略");
    EXPECT_EQ(room->anchorAttr->hots->level, 15);
    EXPECT_GT(room->liveTime, 0);
    EXPECT_TRUE(room->flashvars->getIPPort());
}

TEST_F(ApiTool, TheServerRefusesAWrongPasswordAndAnEndedSession) {
    loginWithAccount(standins::demo::account, "wrong", outcomes.callbacks());
    EXPECT_EQ(outcomes.await(), "error");

    logout(outcomes.callbacks());
    EXPECT_EQ(outcomes.await(), "success");
    // The two operations report the ended session with different codes, 100 and -1000, so a caller
    // cannot test for one of them alone.
    getUserRich(outcomes.callbacks());
    EXPECT_EQ(outcomes.await(), "error");
    EXPECT_EQ(outcomes.reply.code(), 100);
    startLive(outcomes.callbacks());
    EXPECT_EQ(outcomes.await(), "error");
    EXPECT_EQ(outcomes.reply.code(), -1000);
}

TEST_F(ApiTool, TheSignInsCookieServesOperationsWithoutSid) {
    // The route answers with the uid of the user that the server recognised. The operation passes
    // only the letter's number 8, so a reply of 1001 shows that the session came with the request
    // by other means.
    api.post("user/letter.detail", standins::Access::user,
             [](const standins::ApiCall& call) { return standins::success(call.user->uid); });
    getPrivateLetterDetailWithID(8, outcomes.callbacks());
    EXPECT_EQ(outcomes.await(), "success");
    EXPECT_EQ(outcomes.reply.payload(), 1001);
}

TEST_F(ApiTool, TheProfileRefreshesFiveFieldsOfTheSessionsUser) {
    // A reply without data succeeds and leaves the user's fields as they were.
    test::answerOnce(server, "/user/user.info", R"({"code":0})");
    getUserInfo(outcomes.callbacks());
    EXPECT_EQ(outcomes.await(), "success");
    EXPECT_TRUE(user->slevel && user->isBindMobile() && user->applyLevel() == 2);

    // Also for a caller that has gone.
    test::answerOnce(server, "/user/user.info", R"({"code":0,"data":{"bindEmail":"e","nickname":"other"}})");
    // The receiver is a temporary that is gone before the reply comes, so the case waits for the
    // user itself to change. Fields that the data lacks are cleared, and a nickname in it is not
    // taken over.
    getUserInfo(test::Outcomes<>().callbacks());
    ASSERT_TRUE(test::waitUntil([&] { return user->bindEmail == "e"; }));
    EXPECT_TRUE(!user->slevel && !user->isBindMobile() && user->applyLevel() == 1 && user->role.isNull());
    EXPECT_EQ(user->nickname, standins::demo::nickname);
}

TEST_F(ApiTool, ACoverGoesUpAsOneFilePart) {
    uploadAvatar(jpeg, true, outcomes.callbacks());
    EXPECT_EQ(outcomes.await(), "success");

    const auto request = test::awaitRequest(server, avatarPath);
    // The parentheses make a std::string first; two character pointers cannot be added.
    EXPECT_EQ(request.target, avatarPath + ("?sid=" + user->token.toStdString()) + "&type=cover");
    EXPECT_THAT(request.parts, testing::ElementsAre(testing::FieldsAre("file", "userAvatar.jpg", "image/jpeg",
                                                                       jpeg.toStdString())));

    // Declared before the client, so that it outlives the callback that writes to it. If the
    // request failed, std::get would throw, as the result would hold no response.
    QByteArray served;
    HttpClient browser({});
    browser.send(
        {.url = outcomes.reply.data().value("avatarUrl").toString() + "-sbig", .format = ReplyFormat::bytes},
        [&](const HttpClient::Result& result) { served = std::get<HttpResponse>(result).body; });
    EXPECT_TRUE(test::waitUntil([&] { return served == jpeg; }));

    // An upload fails on a reply of type text/html, even with code 0 in its envelope.
    test::answerOnce(server, avatarPath, R"({"code":0})", "text/html");
    uploadAvatar(jpeg, false, outcomes.callbacks());
    EXPECT_EQ(outcomes.await(), "failure");
}

TEST_F(ApiTool, AnUploadHasTenSeconds) {
    const test::FrozenClock frozen;
    server.script("/anchor/anchor.upload", {.hold = true});
    uploadImageData(jpeg, outcomes.callbacks());
    EXPECT_EQ(test::awaitRequest(server, "/anchor/anchor.upload").parts.at(0).filename, "anchorIDCard.jpg");
    // These 9 s already exceed the 6 s after which an ordinary request gives up. The next step
    // brings the clock to 19 s, so the limit is bracketed here and not met to the second.
    test::advance(9s);
    EXPECT_EQ(outcomes.names, "");
    test::advance(10s);
    EXPECT_EQ(outcomes.await(), "failure");
}

TEST_F(ApiTool, WithoutATokenOrAPictureErrorRunsAtOnce) {
    uploadAvatar(QByteArray(), true, outcomes.callbacks());
    user->token = "";
    uploadAvatar(jpeg, true, outcomes.callbacks());
    uploadImageData(jpeg, outcomes.callbacks());
    applyfaceCheck(outcomes.callbacks());

    // The names are read without waiting, so all four callbacks must have run before their calls
    // returned. The empty reply shows that no request stood behind them.
    EXPECT_EQ(outcomes.names, "error error error error");
    EXPECT_TRUE(!outcomes.reply.task && outcomes.reply.envelope.isEmpty());
}

TEST_F(ApiTool, FieldUploadsAreAnsweredInPlainText) {
    test::Outcomes<FileNamesReply> names;
    uploadAvatar(QString(jpeg.toBase64()), names.callbacks());
    EXPECT_EQ(names.await(), "success");
    EXPECT_EQ(server.requests().back().header("user-agent"), "www.varnix.example Api Client");
    EXPECT_TRUE(server.requests().back().form.contains("img_160_160"));

    // The body is the word ok with a JSON array straight after it. An empty list of expected names
    // also stands for the outcome error, whether the array is empty or the word is another one.
    const std::pair<const char*, QStringList> cases[] = {
        {R"(ok["a\/1","b"])", {"a/1", "b"}}, {"ok[]", {}}, {R"(no["a"])", {}}};
    for (const auto& [body, expected] : cases) {
        test::answerOnce(server, avatarPath, body, "application/octet-stream");
        uploadCover("AA+=", names.callbacks());
        EXPECT_EQ(names.await(), expected.isEmpty() ? "error" : "success");
        EXPECT_EQ(names.reply.names, expected);
    }
    // The plus sign of Base64 must be escaped, since a form's reader takes a bare one for a space.
    EXPECT_EQ(server.requests().back().body, "img_720_720=AA%2B%3D");
}

TEST_F(ApiTool, AFeedbackPicturesReplyGainsItsTag) {
    // The server's envelope holds only the code, so the tag 3 is added on the client's side, and
    // on an error too.
    test::answerOnce(server, "/user/widget.upload", R"({"code":2})");
    uploadAdviceImage(jpeg, 3, outcomes.callbacks());
    EXPECT_EQ(outcomes.await(), "error");
    EXPECT_EQ(outcomes.reply.envelope.value("tag"), 3);
    EXPECT_THAT(
        server.requests().back().parts,
        testing::UnorderedElementsAre(testing::FieldsAre("identity", "", "", "suggest"),
                                      testing::Field(&standins::FormPart::filename, "userAdvice.jpg")));
}

TEST_F(ApiTool, TheAdhocCheckSendsTheConfiguredKey) {
    platform::settings().set("api.adhocUpdate.baseUrl", server.url());
    platform::settings().set("api.adhocUpdate.apiKey", std::string("K"));
    // A plain reply is not sorted by its code: 9 still counts as a success.
    test::answerOnce(server, "/apiv1/app/getAppKeyByShortcut", R"({"code":9})");
    test::Outcomes<PlainReply> plain;
    checkAdhocUpdate(plain.callbacks());
    EXPECT_EQ(plain.await(), "success");
    EXPECT_EQ(server.requests().back().body, "shortcut=kxlive&_api_key=K");
}

}  // namespace
}  // namespace kx::KXAPITool
