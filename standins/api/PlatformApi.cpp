#include "standins/api/PlatformApi.h"

#include <cstdlib>

#include "standins/api/Operations.h"
#include "standins/base/CertificateAuthority.h"

namespace standins {
namespace {

constexpr std::string_view cookiePrefix = "kx_session=";
constexpr int methodNotAllowed = 405;

HttpReply envelope(int code, const std::string& message, nlohmann::json data) {
    const nlohmann::json body = {{"code", code}, {"message", message}, {"data", std::move(data)}};
    return {.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

std::string tokenOf(const HttpRequest& request) {
    if (request.form.contains("sid") || request.query.contains("sid")) {
        return request.parameter("sid");
    }
    const std::string cookies = request.header("cookie");
    const std::size_t name = cookies.find(cookiePrefix);
    if (name == std::string::npos) {
        return {};
    }
    const std::string rest = cookies.substr(name + cookiePrefix.size());
    return rest.substr(0, rest.find(';'));
}

}  // namespace

std::int64_t ApiCall::number(const std::string& parameter) const {
    return std::strtoll(text(parameter).c_str(), nullptr, 10);
}

HttpReply success(nlohmann::json data) {
    return envelope(0, "", std::move(data));
}

HttpReply refusal(const std::string& message, int code) {
    return envelope(code, message, nullptr);
}

HttpReply signIn(PlatformState& state, const Account& account) {
    const std::string token = state.openSession(account.uid);
    nlohmann::json record = state.userRecord(account);
    record["token"] = token;
    return withSessionCookie(success(std::move(record)), token);
}

HttpReply withSessionCookie(HttpReply reply, const std::string& token) {
    reply.headers.emplace("Set-Cookie", std::string(cookiePrefix) + token + "; Path=/; Secure; HttpOnly");
    return reply;
}

PlatformApi::PlatformApi(const CertificateAuthority& authority, Journal* journal, int port)
    : caFile_(authority.caFile),
      server_({.name = "api", .tls = &authority, .port = port, .journal = journal}) {
    state_.emplace(server_.url());
    addAccountOperations(*this);
    addApplicationOperations(*this);
    addCaptchaOperations(*this);
    addCatalogueOperations(*this);
    addIncomeOperations(*this);
    addPhoneOperations(*this);
    addLetterOperations(*this);
    addPictureOperations(*this);
    addRoomOperations(*this);
    addSocialOperations(*this);
}

nlohmann::json PlatformApi::settingsOverlay() const {
    return {{"tls", {{"caFile", caFile_}}},
            {"api", {{"baseUrl", server_.url()}, {"pictureUrl", server_.url()}}},
            {"kits",
             {{"captcha", {{"serviceUrl", server_.url() + "/captcha"}}},
              {"social", socialSettings(server_.url())}}}};
}

void PlatformApi::get(const std::string& path, Access access, Handler handler) {
    serve("GET", path, access, std::move(handler));
}

void PlatformApi::post(const std::string& path, Access access, Handler handler) {
    serve("POST", path, access, std::move(handler));
}

void PlatformApi::serve(const std::string& method, const std::string& path, Access access, Handler handler) {
    const std::string route = '/' + path;
    const std::size_t stemSize = route.size() - (route.ends_with('*') ? 1 : 0);
    server_.route(route, [=, this](const HttpRequest& request) {
        if (request.method != method) {
            return HttpReply{.status = methodNotAllowed};
        }
        const std::lock_guard lock(mutex_);
        const std::string token = tokenOf(request);
        const ApiCall call{request, *state_, token, state_->accountOfToken(token),
                           request.path.substr(stemSize)};
        if (access != Access::anyone && !call.user) {
            return refusal("登录已失效，请重新登录",
                           access == Access::host ? code::liveSignInExpired : code::signInInvalid);
        }
        if (access == Access::host && !(call.user->isAnchor && state_->rooms.contains(call.user->roomId))) {
            return refusal("您还不是主播");
        }
        return handler(call);
    });
}

}  // namespace standins
