// Registering, binding and verifying a mobile number. No message is sent: each code is printed.

#include <iostream>
#include <random>

#include "standins/api/Operations.h"

namespace standins {
namespace {

constexpr std::size_t minPasswordLength = 6;

/// Such as "+86 13800001001", whether or not the request's country code has its plus sign.
std::string fullNumber(const ApiCall& call) {
    const std::string country = call.text("countryCode");
    return (country.starts_with('+') ? "" : "+") + country + ' ' + call.text("mobile");
}

HttpReply sendCode(const ApiCall& call) {
    const std::string mobile = call.text("mobile");
    if (mobile.empty() || mobile.find_first_not_of("0123456789") != std::string::npos) {
        return refusal("手机号格式不正确");
    }
    std::random_device random;
    const std::string code = std::to_string(std::uniform_int_distribution(100000, 999999)(random));
    call.state.phoneCodes[fullNumber(call)] = code;
    std::cout << "The code for " << fullNumber(call) << " is " << code << std::endl;
    return {.body = nlohmann::json{{"code", 0}, {"message", "验证码已发送"}, {"data", nullptr}}.dump()};
}

bool redeemCode(const ApiCall& call) {
    const auto issued = call.state.phoneCodes.find(fullNumber(call));
    if (issued == call.state.phoneCodes.end() || issued->second != call.text("code")) {
        return false;
    }
    call.state.phoneCodes.erase(issued);
    return true;
}

HttpReply sendRegistrationCode(const ApiCall& call) {
    if (const auto refused = refuseWrongCaptcha(call)) {
        return *refused;
    }
    return call.state.findAccount(call.text("mobile")) ? refusal("该手机号已注册") : sendCode(call);
}

HttpReply registerAccount(const ApiCall& call) {
    const std::string mobile = call.text("mobile");
    if (call.state.findAccount(mobile)) {
        return refusal("该手机号已注册");
    }
    if (call.text("nickname").empty() || call.text("password").size() < minPasswordLength) {
        return refusal("昵称或密码不符合要求");
    }
    if (!redeemCode(call)) {
        return refusal("验证码错误");
    }
    const std::int64_t uid = call.state.accounts.rbegin()->first + 1;
    call.state.accounts[uid] = {.uid = uid,
                                .account = mobile,
                                .password = call.text("password"),
                                .nickname = call.text("nickname"),
                                .mobile = mobile};
    return signIn(call.state, call.state.accounts[uid]);
}

/// The second call names its user by "uid", which must be the session cookie's.
HttpReply bindMobile(const ApiCall& call) {
    if (call.state.findAccount(call.text("mobile"))) {
        return refusal("该手机号已被绑定");
    }
    if (!call.request.form.contains("code")) {
        return sendCode(call);
    }
    if (call.number("uid") != call.user->uid || !redeemCode(call)) {
        return refusal("验证码错误");
    }
    call.user->mobile = call.text("mobile");
    return success();
}

HttpReply verifyByVoice(const ApiCall& call) {
    if (call.text("mobile") != call.user->mobile) {
        return refusal("不是您绑定的手机号");
    }
    if (!call.request.form.contains("code")) {
        return sendCode(call);
    }
    return redeemCode(call) ? success() : refusal("验证码错误");
}

}  // namespace

void addPhoneOperations(PlatformApi& api) {
    api.post("auth/user.send_code", Access::anyone, sendRegistrationCode);
    api.post("auth/user.mobile_register", Access::anyone, registerAccount);
    api.post("user/user.bind_mobile", Access::user, bindMobile);
    api.post("user/user.mobile_voice", Access::user, verifyByVoice);
}

}  // namespace standins
