#include "app/Network/Api/Models/KXUser.h"

namespace kx {
namespace {

constexpr qint64 approvedLevel = 2;

}  // namespace

void KXCoin::map(Mapper& field) {
    field("count", count);
    field("enable", enable);
}

void KXGold::map(Mapper& field) {
    field("count", count);
    field("enable", enable);
    field("lock", lock);
}

void KXUserRich::map(Mapper& field) {
    field("coin", coin);
    field("gold", gold);
}

void KXUserExp::map(Mapper& field) {
    field("level", level);
    field("levelNeed", levelNeed);
    field("levelNow", levelNow);
    field("nums", nums);
}

void KXUserSLevel::map(Mapper& field) {
    field("consume", consume);
    field("curexp", curexp);
    field("etime", etime);
    field("keep", keep);
    field("leftexp", leftexp);
    field("level", level);
    field("levelexp", levelexp);
    field("name", name);
    field("nextexp", nextexp);
    field("nextname", nextname);
    field("opp", opp);
    field("pos", pos);
    field("type", type);
    field("uid", uid);
}

void KXLotteryInfo::map(Mapper& field) {
    field("chance", chance);
    field("islogin", islogin);
    field("bindMobile", bindMobile);
    field("roomChance", roomChance);
    field("totalChance", totalChance);
    field("lefttime", lefttime);
}

void KXUser::map(Mapper& field) {
    field("loginType", loginType);
    field("account", account);
    field("avatar", avatar);
    field("badNickname", badNickname);
    field("bindEmail", bindEmail);
    field("bindMobile", bindMobile);
    field("crc32", crc32);
    field("email", email);
    field("exp", exp);
    field("gender", gender);
    field("isAnchor", isAnchor);
    field("applyLevel", applyLevel_, [this](qint64 value) { setApplyLevel(value); });
    field("applyStauts", applyStauts_, [this](ApplyStatus value) { setApplyStauts(value); });
    field("istrust", istrust);
    field("letter", letter);
    field("loginIp", loginIp);
    field("mobile", mobile);
    field("nickname", nickname);
    field("qq", qq);
    field("roomId", roomId);
    field("roomUrl", roomUrl);
    field("slevel", slevel);
    field("status", status);
    field("token", token);
    field("uid", uid);
    field("uright", uright);
    field("role", role);
    field("rich", rich);
    field("lotteryInfo", lotteryInfo);
    field("followLists", followLists);
    field("recordLists", recordLists);
    field("password", password);
    field("accessToken", accessToken);
    field("openId", openId);
}

void KXUser::setApplyLevel(qint64 value) {
    applyLevel_ = value;
    if (value == approvedLevel) {
        applyStauts_ = ApplyStatus::approved;
    }
}

void KXUser::setApplyStauts(ApplyStatus value) {
    applyStauts_ = value;
    applyLevel_ = value == ApplyStatus::approved || value == ApplyStatus::alsoApproved ? approvedLevel : 1;
}

bool KXUser::isTryLive() const {
    return !isAnchor || (applyLevel_ != 0 && applyLevel_ != approvedLevel);
}

QString KXUser::avatarIcon() const {
    return avatar.isNull() ? QString() : avatar + "-big";
}

QString KXUser::avatarCover() const {
    return avatar.isNull() ? QString() : avatar + "-sbig";
}

}  // namespace kx
