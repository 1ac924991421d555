// The signed-in user and the records inside it, as plain values.
//
// Fields that the app does not interpret are declared all the same, so that they survive a save.
#pragma once

#include "app/Common/Model/Mapper.h"

namespace kx {

enum class LoginType : qint64 { password = 0, qq = 1, weChat = 2, weibo = 3 };

/// The state of the application to become a host. The server has two values for an approval.
enum class ApplyStatus : qint64 {
    neverApplied = -1,
    underReview = 0,
    approved = 1,
    rejected = 2,
    alsoApproved = 3
};

struct KXCoin {
    qint64 count = 0;
    bool enable = false;

    void map(Mapper& field);
};

struct KXGold {
    qint64 count = 0;
    bool enable = false;
    bool lock = false;

    void map(Mapper& field);
};

struct KXUserRich {
    std::optional<KXCoin> coin;
    std::optional<KXGold> gold;

    void map(Mapper& field);
};

struct KXUserExp {
    qint64 level = 0;
    qint64 levelNeed = 0;
    qint64 levelNow = 0;
    qint64 nums = 0;

    void map(Mapper& field);
};

struct KXUserSLevel {
    qint64 consume = 0;
    qint64 curexp = 0;
    qint64 etime = 0;
    QString keep;
    qint64 leftexp = 0;
    qint64 level = 0;
    qint64 levelexp = 0;
    QString name;
    qint64 nextexp = 0;
    QString nextname;
    qint64 opp = 0;
    qint64 pos = 0;  ///< The tier, 1 to 9.
    qint64 type = 0;
    QString uid;

    void map(Mapper& field);
};

struct KXLotteryInfo {
    qint64 chance = 0;
    bool islogin = false;
    bool bindMobile = false;
    qint64 roomChance = 0;
    qint64 totalChance = 0;
    qint64 lefttime = 0;

    void map(Mapper& field);
};

class KXUser {
public:
    LoginType loginType = LoginType::password;  ///< Set by the sign-in page.
    QString account;
    QString avatar;
    qint64 badNickname = 0;
    QString bindEmail;
    QString bindMobile;
    QString crc32;
    QString email;
    std::optional<KXUserExp> exp;
    qint64 gender = 0;
    bool isAnchor = false;  ///< An approved host.
    qint64 istrust = 0;
    qint64 letter = 0;
    QString loginIp;
    QString mobile;
    QString nickname;
    QString qq;
    QString roomId;
    QString roomUrl;
    std::optional<KXUserSLevel> slevel;
    qint64 status = 0;
    QString token;  ///< Sent as "sid".
    QString uid;
    qint64 uright = 0;
    QJsonValue role;
    std::optional<KXUserRich> rich;
    std::optional<KXLotteryInfo> lotteryInfo;
    std::optional<QJsonArray> followLists;
    std::optional<QJsonArray> recordLists;
    QString password;     ///< Of a password sign-in, set by the sign-in page.
    QString accessToken;  ///< Of a social sign-in.
    QString openId;

    qint64 applyLevel() const { return applyLevel_; }
    /// Level 2 also marks the application as approved.
    void setApplyLevel(qint64 value);

    ApplyStatus applyStauts() const { return applyStauts_; }
    /// Also sets the level: 2 for an approval, else 1.
    void setApplyStauts(ApplyStatus value);

    /// Whether the user may only go live on trial.
    bool isTryLive() const;
    bool isBindMobile() const { return !bindMobile.isEmpty(); }

    /// The avatar's address in two larger sizes; absent without an avatar.
    QString avatarIcon() const;
    QString avatarCover() const;

    void map(Mapper& field);

private:
    qint64 applyLevel_ = 1;
    ApplyStatus applyStauts_ = ApplyStatus::neverApplied;
};

}  // namespace kx
