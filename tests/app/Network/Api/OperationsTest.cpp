// Puts every operation of the API on the wire.

#include <QRegularExpression>

#include "app/Common/Tool/DeviceTool.h"
#include "app/Network/Api/KXAPITool.h"
#include "tests/support/app/AppTest.h"

namespace kx::KXAPITool {
namespace {

/// `wire` is "VERB path?query form", without "ver" and "os". What becomes of the token T when there is
/// none: "sid=T" goes out empty, "sid=T?" is left out, and with "sid=T!" nothing is sent.
struct Case {
    void (*call)();
    const char* wire;
};

const QString absent;
const HostApplication application{"张三", 1, "55", "65", "ID", 8, "front", "back", "held"};

#define GEETEST "geetest_challenge=gc&geetest_seccode=gs&geetest_validate=gv"
#define APPLICATION \
    "realname=张三&gender=1&qq=55&gameId=65&idcardNum=ID&idcardFront=front&idcardBg=back&idcardBack=held"
#define PAGED "stime=d1&etime=d2&nums=20&start=60"

const Case cases[] = {
    // Account
    {[] { loadVeriftyCode(); }, "GET auth/user.captcha"},
    {[] { loginWithAccount("a", "p"); }, "POST auth/user.login?_rand=N account=a&password=p"},
    {[] { loginWithAccountChallenge("a", "p", "gc", "gs", "gv"); },
     "POST auth/user.login account=a&password=p&" GEETEST},
    {[] { loginWithAccountCaptchaKey("a", "p", "k", "c", false); },
     "POST auth/user.login account=a&password=p&captchaKey=k&captcha=c"},
    {[] { phoneRegisterWithMobile("m", "86", "n", "p", "c"); },
     "POST auth/user.mobile_register mobile=m&countryCode=86&nickname=n&password=p&code=c&channelID=iphone"},
    {[] { loadPhoneRegisterSMSCode("m", "86"); }, "POST auth/user.send_code mobile=m&countryCode=86"},
    {[] { loadPhoneRegisterSMSCodeChallenge("m", "86", "gc", "gs", "gv"); },
     "POST auth/user.send_code mobile=m&countryCode=86&" GEETEST},
    {[] { loadBindPhoneSMSCode("m", "86"); }, "POST user/user.bind_mobile mobile=m&countryCode=86&sid=T?"},
    {[] { bindPhoneWithMobile("m", "86", "c"); },
     "POST user/user.bind_mobile uid=1001&mobile=m&countryCode=86&code=c"},
    {[] { loadBindPhoneVoiceCode("m", "86"); }, "POST user/user.mobile_voice mobile=m&countryCode=86&sid=T?"},
    {[] { commitVerifyInfoWith("m", "86", "c"); },
     "POST user/user.mobile_voice mobile=m&countryCode=86&code=c&sid=T?"},
    {[] { logout(); }, "GET auth/user.logout?sid=T?"},
    {[] { userRegister("a", "n", "p", "k", "c"); },
     "POST auth/user.register account=a&nickname=n&password=p&captchaKey=k&captcha=c"},
    {[] { qqLoginWithToken("t", "o"); },
     "POST auth/openid.qq_login_by_token accessToken=t&openId=o&appType=1"},
    {[] { wxLoginWithToken("t", "o"); },
     "POST auth/openid.wx_login_by_token accessToken=t&openId=o&appType=2"},
    {[] { wbLoginWithToken("t", "o"); },
     "POST auth/openid.wb_login_by_token accessToken=t&openId=o&appType=3"},
    {[] { findPasswordWithAccount("a", "c", "k"); },
     "POST public/user.findpwd account=a&captcha=c&captchaKey=k"},
    {[] { verifyWithType("t", "f"); }, "POST public/user.verify_code type=t&findpwdKey=f"},
    {[] { verifyWithTypeCode("t", "f", "c"); }, "POST public/user.verify_code type=t&findpwdKey=f&code=c"},
    {[] { resetPasswordWithPassword("p", "i", "f", "q"); },
     "POST public/user.resetpwd password=p&identityKey=i&findpwdKey=f&confirm_password=q"},
    {[] { addThreePartLoginAccount("86", "m", "p", "c"); },
     "POST auth/user.mobile_bind type=3&countryCode=86&mobile=m&password=p&code=c"},
    {[] { changeBindPhoneWithMobile("m", "86", "v", "c", "k"); },
     "POST user/user.bind_mobile uid=1001&mobile=m&countryCode=86&code=v&captcha=c&captchaKey=k"},
    {[] { checkBindMobileSuccess(); }, "POST user/user.check_bind_mobile sid=T?"},
    {[] { checkBindMobileWithPhoneNum("m", "86", "c"); },
     "POST user/user.check_bind_mobile mobile=m&countryCode=86&code=c&isNew=1&sid=T?"},
    {[] { checkBindMobileWithPhoneNum(absent, absent, absent); },
     "POST user/user.check_bind_mobile isNew=1&sid=T?"},
    {[] { altBindingPhoneWithCode("c", "m", "86"); },
     "POST user/user.alt_check_bind_mobile code=c&mobile=m&countryCode=86&sid=T?"},
    {[] { altSetPswWithCheckKey("k", "p", "q"); },
     "POST user/user.alt_set_password checkKey=k&password=p&confirm_password=q&sid=T?"},
    {[] { bindEmailWithEmail("e", "c"); }, "POST user/user.bind_email email=e&code=c&sid=T?"},
    {[] { checkBindEmailWithCode("c"); }, "POST user/user.check_bind_email code=c&sid=T?"},
    {[] { safePayVerfify("77x", "c"); }, "POST user/user.safe_check roomId=77&code=c&sid=T?"},
    // Profile and host application
    {[] { getUserInfo(); }, "GET user/user.info?sid=T?"},
    {[] { getUserRich(); }, "GET user/rich.get?sid=T?"},
    {[] { followUser("9"); }, "POST user/follow?sid=T uid=9"},
    {[] { unfollowUser("9"); }, "POST user/follow.unfollow?sid=T uid=9"},
    {[] { applyUserInfoRealName(application); },
     "POST anchor/anchor.apply " APPLICATION "&broadband=8&sid=T!"},
    {[] { applyFaceRealName(application, "v"); },
     "POST anchor/anchor.faceApply " APPLICATION "&isAbroad=8&image=v&source=1&sid=T!"},
    {[] { applyFaceDeal("f"); }, "POST anchor/anchor.faceDeal faceId=f&sid=T!"},
    {[] { applyfaceCheck(); }, "POST anchor/anchor.faceCheck sid=T!"},
    {[] { updateApplyStatus(); }, "POST anchor/anchor.applyStatus?sid=T"},
    {[] {
         userEdit({{"gender", 2}});
     },
     "POST user/user.edit?sid=T gender=2"},
    {[] { getChangeNameChanceSuccess(); }, "GET user/nickname.chance?sid=T"},
    {[] { getNameCardNumSuccess(); }, "GET user/prop.getNamecardNum?sid=T"},
    {[] { focusAnchor("9", true); }, "POST user/follow uid=9&sid=T"},
    {[] { focusAnchor(absent, false); }, "POST user/follow.unfollow uid=&sid=T"},
    {[] { getUserFollow(); }, "GET user/follow.listall?sid=T?"},
    {[] { getUserFollowWithPage(2, 20); }, "GET user/follow.listsbypage?page=2&nums=20&sid=T?"},
    {[] { getSiteLevelListSuccess(); }, "GET user/site.level?uid=1001"},
    {[] { getMedalLevelListWithPage(2, 20); }, "GET user/medal.list?page=2&nums=20"},
    {[] { loadSMSCode(); }, "GET anchor/anchor.sendsms?sid=T?"},
    {[] { checkSMSCode("c"); }, "POST anchor/anchor.checksms code=c&sid=T?"},
    // Room and live
    {[] { loadRoomInfo("5"); }, "GET static/v2.1/room/5.json?sid=T"},
    {[] { loadRoomInfo(); }, "GET static/v2.1/room/77.json?sid=T"},
    {[] { startLive(); }, "GET anchor/live_user.startlive?source=web&verscr=1&sid=T"},
    {[] { stopLive(); }, "GET anchor/live_user.stoplive?source=web&sid=T"},
    {[] { pauseLive(); }, "GET anchor/live_user.pauselive?source=web&sid=T"},
    {[] { editRoomTitle("看 海", 65); }, "POST anchor/live_user.editinfo title=看 海&gameId=65&sid=T"},
    {[] { editRoomTitle("", 0); }, "POST anchor/live_user.editinfo sid=T"},
    {[] { uploadLocation("浙江", "杭州", 30.274085, -120.5); },
     "GET anchor/data.location?province=浙江&city=杭州&latitude=30.274085&longitude=-120.5&sid=T"},
    {[] { loadVChatConfig(); }, "GET anchor/data.vchatConfig?sid=T"},
    {[] { startGoogleAd(2, 15, 0); },
     "POST anchor/live_user.startAd type=1&adDisplay=2&length=15&delay=0&tid=A&sid=T"},
    {[] { loadChatMsgWithAnchorId("9"); }, "POST public/room.viewer uid=9&sid=T"},
    {[] { loadBlockUsers("123", 20, 1); }, "GET user/block.list/123/20-1.json"},
    {[] { loadRoomFansRankWithRoomId("5", 10); }, "GET static/v2.1/room/fansweekrank/5/10.json"},
    {[] { loadRoomGuardListWithRoomId("5", 10); }, "GET static/v2.1/room/guardlist/5/10.json"},
    {[] { userGuardStatus("5"); }, "POST user/guard.status roomid=5&sid=T?"},
    {[] { payGuard("5", 1, 2, 3, 4); }, "POST user/guard.purchase roomid=5&type=1&level=2&time=3&cost=4"},
    {[] { loadLiveGift("5"); }, "GET static/v2.1/gifts/5.json"},
    {[] { getGuessList("5"); }, "GET anchor/guess.list?roomId=5"},
    {[] { userGuessBetGuessId(1, 2, 3); }, "POST anchor/guess.betting guessId=1&answer=2&number=3&sid=T"},
    {[] { guessListpage(1, 2, 3); }, "POST anchor/guess.userList pages=1&rows=2&lastId=3&sid=T?"},
    {[] { getLotteryTriger("5"); }, "POST actives/lottery/lottery.6 roomId=5&sid=T"},
    {[] { getLotteryTrigerChallenge("5", "gc", "gs", "gv"); },
     "POST actives/lottery/lottery.6 roomId=5&sid=T&" GEETEST},
    {[] { getLotteryInfo("5"); }, "POST actives/lottery/info.6 roomId=5&sid=T"},
    {[] { loadFanSignStatus("5"); }, "POST actives/signin/fans.status roomId=5&sid=T"},
    {[] { fanSign("5"); }, "POST actives/signin/fans.sign roomId=5&sid=T"},
    {[] { robEggWithRoomId("5", "gc", "gs", "gv"); }, "POST actives/sword/getgold.5 " GEETEST},
    {[] { robBonusWithRoomId("5", "gc", "gs", "gv"); }, "POST actives/bonus/getgold.5 " GEETEST},
    {[] { loadActivityInfoWithRoomID("5", "65"); }, "GET static/ads/mobile.room.top/5-65.json"},
    {[] { loadActivityListWithRoomID("5", "65", "3"); }, "GET static/actives.lists/65/3-5.json"},
    {[] { loadActivityListWithRoomID(absent, "65", absent); }, "GET static/actives.lists/65/0-.json"},
    {[] { sendStorage(2, "p", "5"); }, "POST user/prop.useGift count=2&pid=p&roomId=5&sid=T?"},
    {[] { getPropConfigsSuccess(); }, "POST user/prop.propList"},
    {[] { getUserguardGradeListSuccess(); }, "POST static/v2.1/guard/gradelist"},
    {[] { getUserPropSuccess(); }, "POST user/prop.packageList sid=T?"},
    {[] { propUseCurrencyPid("p", 2); }, "POST user/prop.useCurrency pid=p&count=2&sid=T?"},
    {[] { propUseExpcardPid("p", 2); }, "POST user/prop.useExpcard pid=p&count=2&sid=T?"},
    {[] { propUsePossessPid("p", 2); }, "POST user/prop.comb pid=p&count=2&sid=T?"},
    {[] { propUsePackagePid("p"); }, "POST user/prop.openPackage pid=p&sid=T?"},
    // Records and letters
    {[] { beanListInfo("d1", "d2", 20, 3); }, "POST user/log.bean " PAGED "&sid=T?"},
    {[] { giftListInfo("d1", "d2", 20, 3); }, "GET user/log.giftget?" PAGED "&sid=T?"},
    {[] { adIncomeListInfo("d1", "d2", 20, 3); }, "GET anchor/live_user.adMonthIncome?" PAGED "&sid=T"},
    {[] { rechargeList("d1", "d2", 20, 3); }, "POST user/log.charge " PAGED "&sid=T?"},
    {[] { giftUseList("d1", "d2", 20, 3); }, "POST user/log.giftuse " PAGED "&sid=T?"},
    {[] { recieveLetterBoxWithPageNum(2); }, "POST user/letter.inbox page=2&sid=T?"},
    {[] { sendLetterBoxWithPageNum(2); }, "POST user/letter.outbox page=2&sid=T?"},
    {[] { getPrivateLetterDetailWithID(8); }, "POST user/letter.detail id=8"},
    {[] { setPrivateLetterReadTypeWithletterBoxType(2, 8); }, "POST user/letter.mark rf=2&id=8"},
    {[] { deletePrivateLetter(1, 8); }, "POST user/letter.delete rf=1&id=8"},
    {[] { setPrivateLetterRefuseType(1, 9); }, "POST user/letter.set type=1&uid=9"},
    {[] { checkUserExistWithNickname("n"); }, "POST user/letter.user_check nickname=n"},
    {[] { writeLetterWithTitle("t", 9, "c"); }, "POST user/letter.write title=t&touid=9&content=c"},
    {[] { replyLetterWithTitle("t", 9, "c", 8); }, "POST user/letter.reply title=t&touid=9&content=c&pid=8"},
    {[] { recieveOfficalAttactmentWithIds("1,2"); }, "POST user/letter.get_attachment ids=1,2&sid=T?"},
    // Fixed tables
    {[] { getCDNLines(); }, "GET static/v2.1/line/1.json"},
    {[] { getVideoAccessKey(); }, "GET static/v2.1/aks/2.json"},
    {[] { requestThemeConfigSuccess(); }, "POST static/v2.1/theme/6.json"},
    {[] { loadAppAD(); }, "GET public/app/loadingad/1"},
    {[] { loadAppActiveSuccess(); }, "GET static/v2.1/ads/app.active/1/0/0.json?position=app.active"},
    {[] { checkAppStatus(); }, "GET static/v2.1/appstatus.json"},
    {[] { getADInfoSuccess(); }, "GET actives/task/info.promote"},
    // Browsing
    {[] { loadGameList(); }, "GET static/v2.1/game/lists/200/1.json"},
    {[] { loadGameListPage(20, 2); }, "GET static/v2.1/game/lists/20/2.json"},
    {[] { searchByKeywords(absent, "t", 2, 20); }, "GET touch/search?q=&t=t&page=2&nums=20"},
    {[] { searchSuggest(absent); }, "GET search/suggest?q="},
    {[] { searchUnionWithKeyword("k"); }, "GET search/union?q=k"},
    {[] { searchType(1, "k", 3); }, "GET search/room?q=k&page=3&num=20"},
    {[] { searchType(2, "k", 3); }, "GET search/video?q=k&page=3&num=20"},
    {[] { searchType(3, absent, 3); }, "GET search/anchor?q=&page=3&num=20"},
    {[] { hotSearch(); }, "GET touch/search/v2.1/hotwords.json"},
    {[] { recomendSearch(); }, "GET touch/v2.1/search.tags_recommend?limit=3"},
    {[] { loadAppBanner(); }, "GET static/v2.1/index/banner/ios.json"},
    {[] { loadAppIndex(); }, "GET static/v2.2/live/index/recommend.json"},
    {[] { loadHotGamesSuccess(); }, "GET static/v2.1/recommend/game.json"},
    {[] { replaceHotWithIds(absent); }, "GET touch/v2.1/index/hot.json?roomIds="},
    {[] { loadGame2ListSuccess(); }, "GET static/v2.1/game.lists/app.json"},
    {[] { loadGamerRecommend(); }, "GET static/v2.1/gamer/banner.json"},
    {[] { loadGamerArea(); }, "GET static/v2.1/live/gamer/recommend.json"},
    {[] { loadGamerAnchorRank(); }, "GET static/v2.1/rank/65/anchor.json"},
    {[] { loadGamerUserRank(); }, "GET static/v2.1/rank/user.json"},
    {[] { loadLiveListWithCategory("c", 20, 2); }, "GET static/v2.1/game/live/c/20/2.json"},
    {[] { loadLivesByChannelID(true, "c", 20, 2); }, "GET static/v2.1/chan/live/c/20/2.json"},
    {[] { loadLivesByChannelID(false, "c", 20, 2); }, "GET static/v2.1/game/live/c/20/2.json"},
    {[] { loadLiveList(20, 2); }, "GET static/v2.1/live/list/20/2.json"},
    {[] { programeReverse(); }, "GET static/v2.1/program/app.json"},
    {[] { reportProgrameReverseForId("4"); }, "GET public/program/subscribe?id=4"},
    {[] { officialNoticeInfo("c", 20, 2); }, "GET static/v2.1/news/list/c/20/2.json"},
    {[] { officialDetailInfo(4); }, "GET static/v2.1/news/detail/4.json"},
    {[] { loadVideoDetailByID("4"); }, "GET static/v2.1/video/4.json"},
    {[] { loadVideoInfoByHot(true, "9", 2); }, "GET static/v2.1/video/hot/9/20/2.json"},
    {[] { loadVideoInfoByHot(false, "9", 2); }, "GET static/v2.1/video/new/9/20/2.json"},
    {[] { loadVideosWithAlbumID("4", 2); }, "GET static/video.news/album/4-20-2.json"},
    {[] { getMyVideoListForState("s", "g"); }, "GET user/v2.2/myvideo/mb?status=s&gby=g&sid=T?"},
    {[] { getMyVideoStastiscInfoSuccess(); }, "GET user/v2.2/myvideo/mbstat?sid=T?"},
    {[] { delateMyVideoForId("4"); }, "POST user/v2.2/myvideo/delete id=4&sid=T?"},
    {[] { recordWatch("4"); }, "GET user/record.watch?type=1&id=4&_rand=N&sid=T?"},
    {[] { getUserRecord(); }, "GET user/record.watch_list?nums=20&sid=T?"},
    {[] {
         delUserRecordByArray({"1", "2"});
     },
     "GET user/record.watch_clean?id=1,2&sid=T?"},
    {[] { delAllUserRecord(); }, "GET user/record.watch_clean?sid=T?"},
    {[] { requestTaskWithType(2); }, "GET user/task.get?type=2&sid=T?"},
    {[] { completeWithType(2, 3, "5"); }, "POST user/task.complete type=2&taskId=3&roomId=5&sid=T?"},
    {[] { userDidSharedSuccess(); }, "POST actives/chance/send.share sid=T?"},
    {[] { getSubscAnchorListSuccess(); }, "POST static/apps/rank.json"},
    {[] { gt_JpushSwitchWithCid("c"); }, "POST user/push.switch from=varnix&clientId=c&sid=T?"},
    {[] { altNotifySwitchWithRoomid("5", absent, true); },
     "POST user/subcribe_new?sid=T from=varnix&clientId=&roomid=5&action=1"},
};

using Fields = standins::HttpRequest::Fields;

Fields fieldsOf(const QString& text) {
    Fields fields;
    for (const QString& pair : text.split('&', Qt::SkipEmptyParts)) {
        fields[pair.section('=', 0, 0).toStdString()] = pair.section('=', 1).toStdString();
    }
    return fields;
}

std::size_t runningRequests() {
    return KXNetworkManager::getRequestManager(KXClientType::api)->tasks().size();
}

class Operations : public test::AppTest {
protected:
    Operations() {
        api.server().script(
            "*", {.times = standins::HttpFault::always, .reply = standins::HttpReply{.body = "{}"}});
        user->uid = "1001";
        user->roomId = "77";
        shareInstance().user = user;
    }

    void expectOnWire(const std::function<void()>& call, const QString& wire) {
        SCOPED_TRACE(wire.toStdString());
        api.server().clearRequests();
        call();
        last = test::awaitRequest(api.server(), "*");
        const QString target = wire.section(' ', 1, 1);
        Fields query = fieldsOf(target.section('?', 1) + "&ver=1.8.8&os=1");
        if (query.contains("_rand")) {
            EXPECT_THAT(last.query["_rand"], testing::MatchesRegex("[0-9]{1,5}"));
            query["_rand"] = last.query["_rand"];
        }
        EXPECT_EQ(last.method, wire.section(' ', 0, 0).toStdString());
        EXPECT_EQ(last.path, '/' + target.section('?', 0, 0).toStdString());
        EXPECT_EQ(last.query, query);
        EXPECT_EQ(last.form, fieldsOf(wire.section(' ', 2)));
    }

    std::shared_ptr<KXUser> user = std::make_shared<KXUser>();
    standins::HttpRequest last;
};

TEST_F(Operations, WithAToken) {
    user->token = "T";
    for (const auto& [call, wire] : cases) {
        expectOnWire(call, QString(wire).replace(QRegularExpression("sid=T[?!]"), "sid=T"));
    }
}

TEST_F(Operations, WithoutAToken) {
    for (const auto& [call, text] : cases) {
        QString wire = text;
        if (wire.contains("sid=T!")) {
            const auto running = runningRequests();
            call();
            EXPECT_EQ(runningRequests(), running) << text;
        } else if (wire.contains("sid=T")) {
            expectOnWire(call, wire.remove("sid=T?").replace("sid=T", "sid="));
        }
    }
}

TEST_F(Operations, SomeDependOnTheSessionAndTheDevice) {
    user->token = "T";
    user->isAnchor = true;
    expectOnWire([] { applyUserInfoRealName(application); },
                 "POST anchor/anchor.edit " APPLICATION "&broadband=8&sid=T");

    shareInstance().deviceType = 2;
    expectOnWire([] { loadAppAD(); }, "GET public/app/loadingad/3");

    const QString model = DeviceTool::deviceModel();
    expectOnWire([] { checkUpdate(); }, "POST touch/apps.version type=2&v=10.0&version=1.8.8&m=" + model +
                                            "&IMEI=" + DeviceTool::deviceID());
    const QString advice = "POST public/suggest.save contact=c&attachment=a&content=好 【设备号：" + model +
                           ",系统：10.0 版本：1.8.8】";
    expectOnWire([] { commitAdvicesWithContent("好", "c", 0, "a"); }, advice + "&type=7");
    expectOnWire([] { commitAdvicesWithContent("好", "c", -1, "a"); }, advice);

    user.reset();
    expectOnWire([] { bindPhoneWithMobile("m", "86", "c"); },
                 "POST user/user.bind_mobile mobile=m&countryCode=86&code=c");
}

TEST_F(Operations, OnlySilentSignInsUseTheWebClient) {
    expectOnWire([] { loginWithAccount("a", "p"); }, "POST auth/user.login?_rand=N account=a&password=p");
    EXPECT_EQ(last.header("user-agent"), "www.varnix.example");
    expectOnWire([] { loginWithAccountCaptchaKey("a", "p", "k", "c", true); },
                 "POST auth/user.login account=a&password=p");
    EXPECT_EQ(last.header("user-agent"), "www.varnix.example");
    expectOnWire([] { loginWithAccountCaptchaKey("a", "", "k", absent, false); },
                 "POST auth/user.login account=a&password=&captchaKey=k");
    EXPECT_EQ(last.header("user-agent"), "www.varnix.example Api Client");
}

TEST_F(Operations, OutsideTextCannotReshapeARequest) {
    user->token = "a&b=c+d%41";
    followUser("x&y=1 +%");
    const auto follow = test::awaitRequest(api.server(), "/user/follow");
    EXPECT_EQ(follow.query.at("sid"), "a&b=c+d%41");
    EXPECT_EQ(follow.form, (Fields{{"uid", "x&y=1 +%"}}));

    loadLiveGift("../../auth/user.logout?{id}#");
    EXPECT_THAT(test::awaitRequest(api.server(), "/static/*").target,
                testing::StartsWith("/static/v2.1/gifts/..%2F..%2Fauth%2Fuser.logout%3F%7Bid%7D%23.json?"));
}

TEST_F(Operations, GuardStatusOfNoRoomIsNotAsked) {
    userGuardStatus("  ");
    EXPECT_EQ(runningRequests(), 0U);
}

}  // namespace
}  // namespace kx::KXAPITool
