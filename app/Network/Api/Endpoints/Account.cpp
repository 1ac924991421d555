#include "app/Network/Api/Endpoints/Account.h"

#include "app/Network/Api/Endpoints/Session.h"

namespace kx::KXAPITool {

void loginWithAccount(const QString& account, const QString& password, ApiCallbacks callbacks) {
    send(post("auth/user.login?_rand={random}", Sid::none, KXClientType::web),
         {{"random", randomQueryValue()}, {"account", account}, {"password", password}},
         std::move(callbacks));
}

void loginWithAccountCaptchaKey(const QString& account, const QString& password, const QString& captchaKey,
                                const QString& captcha, bool isSilent, ApiCallbacks callbacks) {
    Parameters form{{"account", account}, {"password", password}};
    if (!isSilent) {
        form.merge({{"captchaKey", captchaKey}, {"captcha", captcha}});
    }
    send(post("auth/user.login", Sid::none, isSilent ? KXClientType::web : KXClientType::api), form,
         std::move(callbacks));
}

void phoneRegisterWithMobile(const QString& mobile, const QString& countryCode, const QString& nickName,
                             const QString& passWord, const QString& code, ApiCallbacks callbacks) {
    send(post("auth/user.mobile_register"),
         {{"mobile", mobile},
          {"countryCode", countryCode},
          {"nickname", nickName},
          {"code", code},
          {"password", passWord},
          {"channelID", shareInstance().deviceIdentity}},
         std::move(callbacks));
}

void bindPhoneWithMobile(const QString& mobile, const QString& countryCode, const QString& veriftyCode,
                         ApiCallbacks callbacks) {
    changeBindPhoneWithMobile(mobile, countryCode, veriftyCode, {}, {}, std::move(callbacks));
}

void changeBindPhoneWithMobile(const QString& mobile, const QString& countryCode, const QString& veriftyCode,
                               const QString& captcha, const QString& captchaKey, ApiCallbacks callbacks) {
    send(post("user/user.bind_mobile"),
         {{"uid", shareInstance().uid()},
          {"mobile", mobile},
          {"countryCode", countryCode},
          {"code", veriftyCode},
          {"captchaKey", captchaKey},
          {"captcha", captcha}},
         std::move(callbacks));
}

void safePayVerfify(const QString& roomId, const QString& code, ApiCallbacks callbacks) {
    send(post("user/user.safe_check", Sid::param), {{"roomId", integerValue(roomId)}, {"code", code}},
         std::move(callbacks));
}

}  // namespace kx::KXAPITool
