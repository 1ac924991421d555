// The operations around a room and its running live. Main thread.
#pragma once

#include "app/Network/Api/Endpoints/Operation.h"

namespace kx::KXAPITool {

/// "data" is a KXRoomInfo.
void loadRoomInfo(const QString& roomId, ApiCallbacks callbacks = {});
/// Of the signed-in user's own room.
void loadRoomInfo(ApiCallbacks callbacks = {});

/// "data" is the push grant. Code -1000 means that the sign-in has expired.
inline constexpr Operation<> startLive{
    get("anchor/live_user.startlive", Sid::paramOrEmpty), {}, "source=web&verscr=1"};
// The empty braces are the list of argument names, as the caller passes none; the fixed text
// follows them. Of the three live operations only startLive also sends "verscr=1".
inline constexpr Operation<> stopLive{get("anchor/live_user.stoplive", Sid::paramOrEmpty), {}, "source=web"};
inline constexpr Operation<> pauseLive{
    get("anchor/live_user.pauselive", Sid::paramOrEmpty), {}, "source=web"};
/// An empty title and the game 0 stay as they are.
void editRoomTitle(const QString& title, qint64 gameId, ApiCallbacks callbacks = {});
// Arguments are matched to the names by position. Latitude comes before longitude, and both are
// doubles, so a swapped pair still compiles; the same holds for province and city.
inline constexpr Operation<Text, Text, double, double> uploadLocation{
    get("anchor/data.location", Sid::paramOrEmpty), {"province", "city", "latitude", "longitude"}};
/// The link-mic service: "data" holds "status", "startTime" and "endTime".
inline constexpr Operation<> loadVChatConfig{get("anchor/data.vchatConfig", Sid::paramOrEmpty)};
// The caller chooses the three numbers, in the order of the names; "type" and "tid" are fixed and
// cannot be varied per call.
inline constexpr Operation<Number, Number, Number> startGoogleAd{
    post("anchor/live_user.startAd", Sid::paramOrEmpty), {"adDisplay", "length", "delay"}, "type=1&tid=A"};

// The audience.

/// The credentials for the chat server of that host's room.
inline constexpr Operation<Text> loadChatMsgWithAnchorId{post("public/room.viewer", Sid::paramOrEmpty),
                                                         {"uid"}};
// The names fill the braces in the path, so they must match them exactly. Room "12", nums 20 and
// page 3 give user/block.list/12/20-3.json.
inline constexpr Operation<Text, Number, Number> loadBlockUsers{
    get("user/block.list/{roomId}/{nums}-{page}.json"), {"roomId", "nums", "page"}};
// The count is called "num" here, not "nums" as above, because the path spells it so. Room "12"
// and 50 give static/v2.1/room/fansweekrank/12/50.json.
inline constexpr Operation<Text, Number> loadRoomFansRankWithRoomId{
    get("static/v2.1/room/fansweekrank/{roomId}/{num}.json"), {"roomId", "num"}};
inline constexpr Operation<Text> loadFanSignStatus{post("actives/signin/fans.status", Sid::paramOrEmpty),
                                                   {"roomId"}};
// Takes the same room id as loadFanSignStatus; only the last part of the path tells signing from
// asking for the status.
inline constexpr Operation<Text> fanSign{post("actives/signin/fans.sign", Sid::paramOrEmpty), {"roomId"}};

// Guards.

inline constexpr Operation<Text, Number> loadRoomGuardListWithRoomId{
    get("static/v2.1/room/guardlist/{roomId}/{num}.json"), {"roomId", "num"}};
/// With an empty room id nothing is sent and no callback runs.
void userGuardStatus(const QString& roomId, ApiCallbacks callbacks = {});
// The key is "roomid" in lower case, as in userGuardStatus(), while most operations here use
// "roomId". Four numbers follow it, so the compiler does not notice two of them in the wrong
// order.
inline constexpr Operation<Text, Number, Number, Number, Number> payGuard{
    post("user/guard.purchase"), {"roomid", "type", "level", "time", "cost"}};
// A post, although the other static/ paths among the room operations are fetched with get.
inline constexpr Operation<> getUserguardGradeListSuccess{post("static/v2.1/guard/gradelist")};

// Gifts and props.

inline constexpr Operation<Text> loadLiveGift{get("static/v2.1/gifts/{id}.json"), {"id"}};
// The count comes first and `pid` second, the reverse of the propUse operations below that take a
// count.
inline constexpr Operation<Number, Text, Text> sendStorage{post("user/prop.useGift", Sid::param),
                                                           {"count", "pid", "roomId"}};
// Names no Sid mode, whereas the package list below is asked for with the "sid" parameter.
inline constexpr Operation<> getPropConfigsSuccess{post("user/prop.propList")};
inline constexpr Operation<> getUserPropSuccess{post("user/prop.packageList", Sid::param)};
// This and the next two take the same arguments in the same order; only the path decides how the
// prop is used, so a mix-up between them still compiles.
inline constexpr Operation<Text, Number> propUseCurrencyPid{post("user/prop.useCurrency", Sid::param),
                                                            {"pid", "count"}};
inline constexpr Operation<Text, Number> propUseExpcardPid{post("user/prop.useExpcard", Sid::param),
                                                           {"pid", "count"}};
inline constexpr Operation<Text, Number> propUsePossessPid{post("user/prop.comb", Sid::param),
                                                           {"pid", "count"}};
// Takes no count, unlike the three above.
inline constexpr Operation<Text> propUsePackagePid{post("user/prop.openPackage", Sid::param), {"pid"}};

// Guesses, lotteries and activities.

inline constexpr Operation<Text> getGuessList{get("anchor/guess.list"), {"roomId"}};
// All three arguments are numbers: the guess, then the answer, then "number". Their order is the
// only thing that keeps them apart.
inline constexpr Operation<Number, Number, Number> userGuessBetGuessId{
    post("anchor/guess.betting", Sid::paramOrEmpty), {"guessId", "answer", "number"}};
// Pages with "pages", "rows" and "lastId", not with the "page" and "nums" of the other paged
// lists.
inline constexpr Operation<Number, Number, Number> guessListpage{post("anchor/guess.userList", Sid::param),
                                                                 {"pages", "rows", "lastId"}};
inline constexpr Operation<Text> getLotteryTriger{post("actives/lottery/lottery.6", Sid::paramOrEmpty),
                                                  {"roomId"}};
// Posts to the same path as getLotteryTriger, with the three values of a Geetest captcha added.
// The seccode goes before the validate value, and as all are texts the compiler does not catch a
// swap.
inline constexpr Operation<Text, Text, Text, Text> getLotteryTrigerChallenge{
    post("actives/lottery/lottery.6", Sid::paramOrEmpty),
    {"roomId", "geetest_challenge", "geetest_seccode", "geetest_validate"}};
inline constexpr Operation<Text> getLotteryInfo{post("actives/lottery/info.6", Sid::paramOrEmpty),
                                                {"roomId"}};
// The room id fills the path: room "12" posts to actives/sword/getgold.12. The captcha values
// follow in the same order as for the lottery.
inline constexpr Operation<Text, Text, Text, Text> robEggWithRoomId{
    post("actives/sword/getgold.{roomId}"),
    {"roomId", "geetest_challenge", "geetest_seccode", "geetest_validate"}};
// Same arguments as robEggWithRoomId; only the sword or bonus part of the path differs.
inline constexpr Operation<Text, Text, Text, Text> robBonusWithRoomId{
    post("actives/bonus/getgold.{roomId}"),
    {"roomId", "geetest_challenge", "geetest_seccode", "geetest_validate"}};
// The file name has the room before the game: room "12" and game "5" give 12-5.json.
inline constexpr Operation<Text, Text> loadActivityInfoWithRoomID{
    get("static/ads/mobile.room.top/{roomId}-{gameId}.json"), {"roomId", "gameId"}};
// A plain function, as a null `channelId` has to become "0" in the path, which the constants above
// have no place for.
void loadActivityListWithRoomID(const QString& roomId, const QString& gameId, const QString& channelId,
                                ApiCallbacks callbacks = {});

}  // namespace kx::KXAPITool
