// The operations that create, sign in and verify an account. Main thread.
#pragma once

#include "app/Network/Api/Endpoints/Operation.h"

namespace kx::KXAPITool {

// Signing in. A successful reply's "data" is the user's record.

/// The image captcha: "data" holds "img" and "captchaKey".
inline constexpr Operation<> loadVeriftyCode{get("auth/user.captcha")};
/// The silent sign-in, without any captcha.
void loginWithAccount(const QString& account, const QString& password, ApiCallbacks callbacks = {});
/// After the slider captcha.
inline constexpr Operation<Text, Text, Text, Text, Text> loginWithAccountChallenge{
    post("auth/user.login"),
    {"account", "password", "geetest_challenge", "geetest_seccode", "geetest_validate"}};
/// After the image captcha; a silent one leaves the captcha out.
void loginWithAccountCaptchaKey(const QString& account, const QString& password, const QString& captchaKey,
                                const QString& captcha, bool isSilent, ApiCallbacks callbacks = {});
inline constexpr Operation<Text, Text> qqLoginWithToken{
    post("auth/openid.qq_login_by_token"), {"accessToken", "openId"}, "appType=1"};
inline constexpr Operation<Text, Text> wxLoginWithToken{
    post("auth/openid.wx_login_by_token"), {"accessToken", "openId"}, "appType=2"};
inline constexpr Operation<Text, Text> wbLoginWithToken{
    post("auth/openid.wb_login_by_token"), {"accessToken", "openId"}, "appType=3"};
inline constexpr Operation<> logout{get("auth/user.logout", Sid::param)};

// Registration.

inline constexpr Operation<Text, Text> loadPhoneRegisterSMSCode{post("auth/user.send_code"),
                                                                {"mobile", "countryCode"}};
inline constexpr Operation<Text, Text, Text, Text, Text> loadPhoneRegisterSMSCodeChallenge{
    post("auth/user.send_code"),
    {"mobile", "countryCode", "geetest_challenge", "geetest_seccode", "geetest_validate"}};
void phoneRegisterWithMobile(const QString& mobile, const QString& countryCode, const QString& nickName,
                             const QString& passWord, const QString& code, ApiCallbacks callbacks = {});
inline constexpr Operation<Text, Text, Text, Text, Text> userRegister{
    post("auth/user.register"), {"account", "nickname", "password", "captchaKey", "captcha"}};
inline constexpr Operation<Text, Text, Text, Text> addThreePartLoginAccount{
    post("auth/user.mobile_bind"), {"countryCode", "mobile", "password", "code"}, "type=3"};

// Recovering a password.

inline constexpr Operation<Text, Text, Text> findPasswordWithAccount{post("public/user.findpwd"),
                                                                     {"account", "captcha", "captchaKey"}};
inline constexpr Operation<Text, Text> verifyWithType{post("public/user.verify_code"),
                                                      {"type", "findpwdKey"}};
inline constexpr Operation<Text, Text, Text> verifyWithTypeCode{post("public/user.verify_code"),
                                                                {"type", "findpwdKey", "code"}};
inline constexpr Operation<Text, Text, Text, Text> resetPasswordWithPassword{
    post("public/user.resetpwd"), {"password", "identityKey", "findpwdKey", "confirm_password"}};

// Binding a phone or an e-mail address. One path first sends a code and then, given the code, checks it.

inline constexpr Operation<Text, Text> loadBindPhoneSMSCode{post("user/user.bind_mobile", Sid::param),
                                                            {"mobile", "countryCode"}};
void bindPhoneWithMobile(const QString& mobile, const QString& countryCode, const QString& veriftyCode,
                         ApiCallbacks callbacks = {});
void changeBindPhoneWithMobile(const QString& mobile, const QString& countryCode, const QString& veriftyCode,
                               const QString& captcha, const QString& captchaKey,
                               ApiCallbacks callbacks = {});
inline constexpr Operation<Text, Text> loadBindPhoneVoiceCode{post("user/user.mobile_voice", Sid::param),
                                                              {"mobile", "countryCode"}};
inline constexpr Operation<Text, Text, Text> commitVerifyInfoWith{post("user/user.mobile_voice", Sid::param),
                                                                  {"mobile", "countryCode", "code"}};
inline constexpr Operation<> checkBindMobileSuccess{post("user/user.check_bind_mobile", Sid::param)};
inline constexpr Operation<Text, Text, Text> checkBindMobileWithPhoneNum{
    post("user/user.check_bind_mobile", Sid::param), {"mobile", "countryCode", "code"}, "isNew=1"};
inline constexpr Operation<Text, Text, Text> altBindingPhoneWithCode{
    post("user/user.alt_check_bind_mobile", Sid::param), {"code", "mobile", "countryCode"}};
inline constexpr Operation<Text, Text, Text> altSetPswWithCheckKey{
    post("user/user.alt_set_password", Sid::param), {"checkKey", "password", "confirm_password"}};
inline constexpr Operation<Text, Text> bindEmailWithEmail{post("user/user.bind_email", Sid::param),
                                                          {"email", "code"}};
inline constexpr Operation<Text> checkBindEmailWithCode{post("user/user.check_bind_email", Sid::param),
                                                        {"code"}};
void safePayVerfify(const QString& roomId, const QString& code, ApiCallbacks callbacks = {});

}  // namespace kx::KXAPITool
