#include <gtest/gtest.h>

#include "app/Network/Api/Endpoints/Dispatch.h"
#include "app/Network/Api/Models/KXRoomConfig.h"
#include "app/Network/Api/Models/KXUser.h"
#include "tests/support/PrintQt.h"

namespace kx {
namespace {

template <typename T>
T parse(const QByteArray& json) {
    return fromJson<T>(parseJson(json)).value();
}

QString base64(const QByteArray& json) {
    return json.toBase64();
}

TEST(Mapper, ConvertsNumbersAndTextsAndSkipsWhatDoesNotFit) {
    const auto user = parse<KXUser>(R"({"uid":9007199254740993, "gender":"2x", "isAnchor":"true", "qq":1.5,
        "applyLevel":null, "nickname":{}, "slevel":[], "rich":{"gold":{"count":7.9}}})");
    EXPECT_EQ(user.uid, "9007199254740993");
    EXPECT_EQ(user.gender, 2);
    EXPECT_TRUE(user.isAnchor);
    EXPECT_EQ(user.qq, "1.5");
    EXPECT_EQ(user.applyLevel(), 1);
    EXPECT_TRUE(user.nickname.isNull());
    EXPECT_FALSE(user.slevel);
    EXPECT_EQ(user.rich->gold->count, 7);
    EXPECT_FALSE(fromJson<KXUser>(QJsonArray()));
}

TEST(Mapper, ARoundTripKeepsEmptyApartFromAbsentAndLosesNothing) {
    const QJsonObject record =
        toJson(parse<KXUser>(R"({"password":"", "role":{"a":[1]}, "followLists":[], "crc32":"c"})"));
    EXPECT_EQ(record["password"], "");
    EXPECT_FALSE(record.contains("token") || record.contains("slevel") || record.contains("recordLists"));
    EXPECT_EQ(record["role"], parseJson(R"({"a":[1]})"));
    EXPECT_EQ(record["followLists"], QJsonArray());
    EXPECT_EQ(record["isAnchor"], false);
    EXPECT_EQ(toJson(fromJson<KXUser>(record).value()), record);
}

TEST(User, LevelAndStatusRewriteEachOtherInDeclarationOrder) {
    const struct {
        const char* json;
        qint64 level;
        ApplyStatus status;
        bool isTryLive;
    } cases[] = {
        {R"({"isAnchor":1})", 1, ApplyStatus::neverApplied, true},
        {R"({"isAnchor":1,"applyStauts":0,"applyLevel":2})", 1, ApplyStatus::underReview, true},
        {R"({"isAnchor":1,"applyLevel":2})", 2, ApplyStatus::approved, false},
        {R"({"isAnchor":1,"applyLevel":0})", 0, ApplyStatus::neverApplied, false},
        {R"({"isAnchor":0,"applyStauts":3})", 2, ApplyStatus::alsoApproved, true},
    };
    for (const auto& [json, level, status, isTryLive] : cases) {
        const auto user = parse<KXUser>(json);
        EXPECT_EQ(std::tuple(user.applyLevel(), user.applyStauts(), user.isTryLive()),
                  std::tuple(level, status, isTryLive))
            << json;
    }
}

TEST(Room, DecodesThePartsUnderBase64) {
    const QJsonObject flashvars{
        {"cdns", base64(R"({"trules":[{"replaceCdn":"x","linest":"ws-dl","area":"广东省*","isp":"电信"},
                                      {"linest":"ws-dl-x","area":"a","isp":"b"}, 5]})")},
        {"Servers", base64(R"({"list":["s"]})")},
        {"VideoLevels", base64(R"({"streamUrl":"u"})")}};
    const auto room =
        fromJson<KXRoomInfo>(QJsonObject{{"id", 77}, {"status", 4}, {"flashvars", flashvars}}).value();

    EXPECT_EQ(room.flashvars->hlsUrl, "u");
    EXPECT_EQ(room.flashvars->getIPPort(), QJsonArray{"s"});
    const auto& rules = room.flashvars->cdnsConfig->trules;
    ASSERT_EQ(rules.size(), 2U);
    EXPECT_EQ(rules[0].cdn + rules[0].replaceCdn + rules[0].area(), "wsx广东");
    EXPECT_TRUE(rules[0].isValid());
    EXPECT_FALSE(rules[1].isValid());

    KXRoomConfig config(room);
    config.setLine(base64(R"({"cdns":"ws-1|dl-2","rate":""})"));
    EXPECT_EQ(std::tuple(config.ID, config.status, config.preloadCdn->cdns()), std::tuple("77", 4, "ws"));
}

TEST(Room, ABrokenPartGivesNoValue) {
    for (const QString& text : {QString(), QString("  "), base64(R"({"list":[]})").insert(4, '\n'),
                                base64("[1]"), base64("7"), base64("{\"list\":[\"\xff\"]}")}) {
        KXRoomFlashvars flashvars;
        flashvars.setCdns(text);
        flashvars.setVideoLevels(text);
        EXPECT_TRUE(!flashvars.cdnsConfig && flashvars.hlsUrl.isEmpty() &&
                    !KXAPITool::getIPPortWithServers(text))
            << text.toStdString();
    }
}

}  // namespace
}  // namespace kx
