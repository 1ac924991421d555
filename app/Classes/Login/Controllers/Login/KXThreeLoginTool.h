// Exchanges a social account's authorisation for a sign-in to the platform. Main thread.
//
// The networks go by the names "weixin", "sina" and "qq".
#pragma once

#include "app/Kits/Social/SocialKit.h"
#include "app/Network/Api/Client/Callbacks.h"
#include "app/Network/Api/Models/KXUser.h"

namespace kx::KXThreeLoginTool {

struct Actions {
    std::function<void(const ApiReply& reply)> succeedBLK;  ///< The platform has accepted the account.
    std::function<void(const QString& message)> errBlk;
    std::function<void(const QString& message)> failed;
    std::function<void(const QString& iconUrl)> getInfoSucceed;  ///< The profile has arrived, too.
};

void threeLoginWithType(const QString& name, const Actions& actions);
void loginSucceed(const QString& name, const SocialUserInfo& userInfo, const Actions& actions);

QString getLoginUrl(const QString& name);
SocialPlatform getPlatformType(const QString& name);
LoginType getAppType(const QString& name);

}  // namespace kx::KXThreeLoginTool
