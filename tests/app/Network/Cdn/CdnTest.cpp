#include "app/Common/Extension/Text.h"
#include "app/Network/Cdn/KXCDNTool.h"
#include "app/Network/Cdn/KXSwitchIPTool.h"
#include "app/Network/Cdn/KXVideoAccessTool.h"
#include "platform/storage/Settings.h"
#include "tests/support/app/AppTest.h"

namespace kx {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Key;

class Cdn : public test::AppTest {
protected:
    Cdn() {
        // 1,500,000,000 seconds is 59682f00 in hexadecimal; the expected signatures hold the one
        // form or the other.
        platform::clock::setWallTime(platform::WallTime(std::chrono::seconds(1'500'000'000)));
        // The four settings name the same server, so the tests tell the dispatchers apart by
        // request path alone.
        for (const char* key :
             {"cdn.dlDispatchUrl", "cdn.wsRedirectUrl", "cdn.yfDispatchUrl", "cdn.dxDispatchUrl"}) {
            platform::settings().set(key, dispatch.url());
        }
        tool.setLocalIPInfo(
            parseJson(R"({"data":{"contry":"中国","location":"广东省","isp":"中国电信","ip":"9.9.9.9"}})"));
    }

    const test::FrozenClock frozen;
    standins::HttpServer& dispatch = dispatchers.dl();
    KXCDNTool& tool = KXCDNTool::sharedKXCDNTool();
};

TEST_F(Cdn, LiveUrlsFollowTheTemplateAndTheQuality) {
    const std::tuple<QStringList, int, const char*> cases[] = {
        {{"1", "11", "12"}, 1, "rtmp://dl-rtmp.varnix.example/kxlive/abc_1080p"},
        {{"0", "12"}, 1, "http://dl-hdl.varnix.example/kxlive/abc"},
        {{"1", "11", "12"}, 2, "http://dl-hdl.varnix.example/kxlive/abc_700"},
        {{"0", "", "", "172"}, 3, "http://yf-hdl.varnix.example/kxlive/abc_480p.flv"},
        {{"0", "", "", "", "42"}, 4, "http://ws-hdl.varnix.example/kxlive/abc.flv"},
        {{"0", "43"}, 1, "http://ws-hls.varnix.example/kxlive/abc/playlist.m3u8"},
        {{"1", "11"}, 0, ""},
        {{"1", "11"}, 2, ""},
        {{"1", "991"}, 1, ""},
    };
    for (const auto& [cdns, quality, url] : cases) {
        EXPECT_EQ(tool.getLiveURLWithCdns(cdns, "abc", quality, {}), url);
    }
    // 42 stands at index 2 of the second row, hence row 1.
    EXPECT_EQ(indexPathByLines({{"0", "11", "12"}, {"0", "41", "42"}}, {"42", 2}), 1U);
}

TEST_F(Cdn, TheLastMatchingAreaRuleWins) {
    const auto rules = listFromJson<KXTrule>(parseJson(R"([
        {"linest":"0-41","area":"广东","isp":"电信"}, {"linest":"11-171","area":"广东省","isp":"电信"},
        {"linest":"171-13","area":"广东","isp":"电信"}, {"linest":"11-12","area":"广东","isp":"联通"},
        {"linest":"11-12","area":"浙江","isp":"电信"}])"));
    EXPECT_EQ(tool.cdnReplace("11", rules), "171");
    EXPECT_EQ(tool.cdnReplace("12", rules), "41");
    EXPECT_FALSE(tool.userISP.isOut());
    tool.userISP.setLocation("香港");
    EXPECT_TRUE(tool.userISP.isOut());
    EXPECT_EQ(tool.cdnReplace("11", rules), "11");
}

TEST_F(Cdn, SignaturesDifferByCdn) {
    using namespace KXVideoAccessTool;
    EXPECT_EQ(encodeParamsByCdn("191", "v"),
              "k=" + MD5Hash("cdn19-play-key/kxlive/v59682f00") + "&t=59682f00");
    // This signature takes the time in decimal and the path without its slashes, where the one
    // above takes both as they are in the address and in hexadecimal.
    EXPECT_EQ(encodeParamsByCdn("152", "v"),
              "k=" + MD5Hash("dx-play-keykxlivev1500000000") + "&t=1500000000");
    EXPECT_EQ(encodeParamsByCdn("1", "v"), "");

    // Two entries name index 4, and the text of the first does not enter the hash. The 7 has no
    // dash after it and so yields a null key.
    tool.ak2 = "4-AAAA|7|4-";
    EXPECT_EQ(encodeParamsByCdn("41", "v"), "wsSecret=" + MD5Hash("/kxlive/v59682f00") + "&wsTime=59682f00");
    EXPECT_FALSE(getEncodeKeyByCdnIndex(4).isNull());
    EXPECT_TRUE(getEncodeKeyByCdnIndex(7).isNull());
}

TEST_F(Cdn, TheLaunchUpdateFeedsThePlayUrls) {
    test::answerOnce(api.server(), "/static/v2.1/line/1.json",
                     R"({"code":0,"data":{"line":{"11":"rtmp://served/kxlive/{0}"}}})");
    test::answerOnce(api.server(), "/static/v2.1/aks/2.json", R"({"code":0,"data":{"ak":"1-"}})");
    test::answerOnce(dispatch, "/dnionget-bf", R"({"sug":["1.0.0.1","1.0.0.2"]})");
    test::answerOnce(dispatch, "/kxlive/*", " http://4.0.0.1/x?a=1&nbsp;\r\n", "text/html");
    test::answerOnce(dispatch, "/d/10086", R"({"ips":["17.0.0.1"]})");
    test::answerOnce(dispatch, "/d/10086", R"({"ips":["17.0.0.1"]})");
    test::answerOnce(dispatch, "/dnsQuery", R"({"data":{"ipList":["15.0.0.1"]}})");
    tool.dlIpModel.hdl.ip = "stale";
    tool.updateLaunch();
    awaitReplies();

    EXPECT_THAT(dispatch.requests("/hdlpull").at(0).query,
                ElementsAre(Key("app"), Key("clientIp"), Key("domain"), Key("playNum"), Key("protocol"),
                            Key("r"), Key("stream")));
    EXPECT_THAT(dispatch.requests("/dnsQuery").at(0).query,
                ElementsAre(Key("clientIp"), Key("domain"), Key("playNum")));
    // The launch has no stream to ask for yet, so the placeholder itself goes out,
    // percent-encoded.
    EXPECT_EQ(dispatch.requests("/kxlive/*").at(0).target, "/kxlive/%7B0%7D.flv?get_url=1");
    EXPECT_THAT(console.text(), HasSubstr("【帝联hdlIP失败】"));

    const auto playUrl = [&](const char* cdn) {
        return tool.playUrlWithCdns({"0", cdn}, "v", 1, {}).toStdString();
    };
    const std::string viewer =
        "?device=2&playNum=" + KXSwitchIPTool::getSwitchIPUID().toStdString() + "&clientIp=9.9.9.9&k=";
    EXPECT_EQ(playUrl("11"), "rtmp://1.0.0.1/served/kxlive/v" + viewer +
                                 MD5Hash("/kxlive/v59682f00").toStdString() + "&t=59682f00");
    EXPECT_THAT(playUrl("12"), HasSubstr("http://dl-hdl.varnix.example/kxlive/v" + viewer));
    // The edge and the query a=1 come from the text reply, without the blanks and the &nbsp;
    // around them. The original host moves into the path behind the edge.
    EXPECT_THAT(playUrl("42"), HasSubstr("http://4.0.0.1/ws-hdl.varnix.example/kxlive/v.flv?a=1&playNum="));
    EXPECT_THAT(playUrl("152"), HasSubstr("http://15.0.0.1/dx-hdl.varnix.example/kxlive/v.flv" + viewer +
                                          MD5Hash("kxlivev1500000000").toStdString()));
    EXPECT_THAT(playUrl("171"), HasSubstr("rtmp://17.0.0.1/yf-rtmp.varnix.example/kxlive/v?"));
    EXPECT_THAT(playUrl("191"), HasSubstr("rtmp://cdn19-rtmp.varnix.example/kxlive/v?k="));
    // Of the stored query only wsiphost is carried over, x=1 is dropped, and the host goes into
    // wsHost instead of the path.
    tool.wsIpModel.rtmp = {.ip = "4.0.0.2", .query = "x=1&wsiphost=ipdb"};
    EXPECT_THAT(playUrl("41"),
                HasSubstr("rtmp://4.0.0.2/kxlive/v?wsiphost=ipdb&wsHost=ws-rtmp.varnix.example&wsSecret="));
}

TEST_F(Cdn, APlaySwitchesItsEdgeAtMostThreeTimes) {
    EXPECT_FALSE(KXSwitchIPTool::switchCdnIp());
    tool.dlIpModel.rtmp = {.ip = "a", .ipes = {"a", "b", "c", "d", "e"}};
    const auto play = [&] {
        tool.resetData();
        tool.playUrlWithCdns({"0", "11"}, "v", 1, {});
        tool.cdnIPWithCdn("11");
    };
    // Three switches lead from a over b and c to d. The fourth is refused although e is still
    // unused.
    play();
    for (const bool switched : {true, true, true, false}) {
        EXPECT_EQ(KXSwitchIPTool::switchCdnIp(), switched);
    }
    EXPECT_EQ(tool.cdnIPWithCdn("11"), "d");

    // A new play may switch again but starts from d, where the last one stopped: one step reaches
    // e, and then the list is at its end.
    play();
    EXPECT_TRUE(KXSwitchIPTool::switchCdnIp());
    EXPECT_FALSE(KXSwitchIPTool::switchCdnIp());
    EXPECT_EQ(tool.cdnIPWithCdn("191"), "0.0.0.0");
}

}  // namespace
}  // namespace kx
