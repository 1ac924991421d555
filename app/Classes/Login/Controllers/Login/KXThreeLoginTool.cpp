#include "app/Classes/Login/Controllers/Login/KXThreeLoginTool.h"

#include <algorithm>
#include <array>

#include "app/Datas/KXGlobalObject.h"
#include "app/Network/Api/Endpoints/Profile.h"
#include "app/Network/Api/Endpoints/Session.h"
#include "app/Vendor/GTVerifyTool/PasswordSignIn.h"
#include "ui/core/Calls.h"

namespace kx::KXThreeLoginTool {
namespace {

struct Network {
    const char* name = "";
    SocialPlatform platform = SocialPlatform::unknown;
    LoginType appType = LoginType::password;
    const char* path = "";
};

constexpr std::array networks{
    Network{"weixin", SocialPlatform::weChat, LoginType::weChat, "auth/openid.wx_login_by_token"},
    Network{"sina", SocialPlatform::weibo, LoginType::weibo, "auth/openid.wb_login_by_token"},
    Network{"qq", SocialPlatform::qq, LoginType::qq, "auth/openid.qq_login_by_token"},
};

Network networkNamed(const QString& name) {
    const auto found =
        std::ranges::find_if(networks, [&](const Network& network) { return name == network.name; });
    return found == networks.end() ? Network{} : *found;
}

ApiCallbacks reportingTo(const Actions& actions, std::function<void(const ApiReply&)> success) {
    return {
        .success = std::move(success),
        .error = [actions](const ApiReply& reply) { ui::call(actions.errBlk, reply.message()); },
        .failure = [actions](const RequestFailure&) { ui::call(actions.failed, "登录失败，请检查网络"); }};
}

void refreshProfile(const QString& iconUrl, const Actions& actions) {
    KXAPITool::getUserInfo(reportingTo(actions, [=](const ApiReply&) {
        if (KXGlobalObject::sharedKXGlobalObject().isLogin) {
            KXGlobalObject::saveData();
        }
        ui::call(actions.getInfoSucceed, iconUrl);
    }));
}

}  // namespace

void threeLoginWithType(const QString& name, const Actions& actions) {
    socialKit().getUserInfo(getPlatformType(name),
                            [=](const std::variant<SocialUserInfo, SocialError>& result) {
                                if (const auto* userInfo = std::get_if<SocialUserInfo>(&result)) {
                                    loginSucceed(name, *userInfo, actions);
                                } else {
                                    ui::call(actions.errBlk, "登录失败");
                                }
                            });
}

void loginSucceed(const QString& name, const SocialUserInfo& userInfo, const Actions& actions) {
    const auto accepted = [=](const ApiReply& reply) {
        ui::call(actions.succeedBLK, reply);
        const auto user = sharedFromJson<KXUser>(reply.payload());
        if (!user) {
            ui::call(actions.errBlk, PasswordSignIn::noUserText);
            return;
        }
        user->accessToken = userInfo.accessToken;
        user->openId = userInfo.uid;
        user->loginType = getAppType(name);
        auto& global = KXGlobalObject::sharedKXGlobalObject();
        global.setUser(user);
        global.isLogin = true;
        KXGlobalObject::saveData();
        refreshProfile(userInfo.iconUrl, actions);
    };
    const Parameters form{{"accessToken", userInfo.accessToken},
                          {"openId", userInfo.uid},
                          {"channelID", KXAPITool::Session::phoneIdentity},
                          {"appType", static_cast<qint64>(getAppType(name))}};
    KXNetworkManager::defaultManager().post(getLoginUrl(name), KXClientType::api, form,
                                            reportingTo(actions, accepted));
}

QString getLoginUrl(const QString& name) {
    return networkNamed(name).path;
}

SocialPlatform getPlatformType(const QString& name) {
    return networkNamed(name).platform;
}

LoginType getAppType(const QString& name) {
    return networkNamed(name).appType;
}

}  // namespace kx::KXThreeLoginTool
