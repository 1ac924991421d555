// Signing in and out, and the user's own records.

#include "standins/api/Operations.h"

namespace standins {
namespace {

HttpReply login(const ApiCall& call) {
    if (const auto refused = refuseWrongCaptcha(call)) {
        return *refused;
    }
    const Account* account = call.state.findAccount(call.text("account"));
    if (!account || account->password.empty() || account->password != call.text("password")) {
        return refusal("账号或密码错误");
    }
    return signIn(call.state, *account);
}

HttpReply logout(const ApiCall& call) {
    call.state.sessions.erase(call.token);
    return success();
}

HttpReply profile(const ApiCall& call) {
    return withSessionCookie(success(call.state.userRecord(*call.user)), call.token);
}

HttpReply wealth(const ApiCall& call) {
    return success(call.state.wealthRecord(*call.user));
}

HttpReply applyStatus(const ApiCall& call) {
    const auto& status = call.user->applyStatus;
    return status ? success({{"status", *status}}) : refusal("您还未提交申请", code::neverApplied);
}

}  // namespace

void addAccountOperations(PlatformApi& api) {
    api.post("auth/user.login", Access::anyone, login);
    api.get("auth/user.logout", Access::user, logout);
    api.get("user/user.info", Access::user, profile);
    api.get("user/rich.get", Access::user, wealth);
    api.post("anchor/anchor.applyStatus", Access::user, applyStatus);
}

}  // namespace standins
