// The social networks' authorisation and sharing, and the platform's sign-in with their tokens.

#include <algorithm>
#include <array>

#include <openssl/evp.h>

#include "standins/api/Operations.h"

namespace standins {
namespace {

struct Network {
    std::int64_t code;          ///< The kit's number for it.
    std::int64_t timelineCode;  ///< The kit's number for its timeline, which can only be shared to.
    const char* setting;
    const char* loginPath;
    const char* appType;
    const char* appId;
    const char* appSecret;
};

constexpr std::array networks{
    Network{4, 5, "qq", "auth/openid.qq_login_by_token", "1", "local-qq", "local-qq-secret"},
    Network{1, 2, "weChat", "auth/openid.wx_login_by_token", "2", "local-wx", "local-wx-secret"},
    Network{0, 0, "weibo", "auth/openid.wb_login_by_token", "3", "local-wb", "local-wb-secret"},
};
constexpr int iconSize = 160;

/// Every byte as two hexadecimal digits behind `prefix`.
std::string hex(std::string_view bytes, std::string_view prefix = "") {
    std::string text;
    for (const unsigned char byte : bytes) {
        text.append(prefix).append({"0123456789abcdef"[byte >> 4], "0123456789abcdef"[byte & 15]});
    }
    return text;
}

std::string md5(const std::string& text) {
    std::array<unsigned char, 16> digest{};
    EVP_Digest(text.data(), text.size(), digest.data(), nullptr, EVP_md5(), nullptr);
    return hex({reinterpret_cast<const char*>(digest.data()), digest.size()});
}

/// Null unless the caller is the app that is registered with the network.
const Network* networkOf(const ApiCall& call) {
    const std::int64_t code = call.number("platform");
    const auto found = std::ranges::find_if(networks, [&](const Network& network) {
        return (network.code == code || network.timelineCode == code) &&
               call.text("appId") == network.appId &&
               call.text("signature") == md5(std::string(network.appId) + network.appSecret);
    });
    return found == networks.end() ? nullptr : &*found;
}

HttpReply authorize(const ApiCall& call) {
    const Network* network = networkOf(call);
    const std::string account = call.text("account");
    if (!network || account.empty()) {
        return refusal("授权失败");
    }
    const std::string openId = std::string(network->setting) + '-' + account;
    const std::string token = randomName();
    call.state.socialTokens[token] = openId;
    const std::string icon =
        call.state.url + call.state.storePicture(paintPicture(iconSize, network->code + 1));
    return success({{"returnUrl", std::string(network->appId) + "://oauth?state=" +
                                      hex(call.text("state"), "%") + "&openId=" + hex(openId, "%") +
                                      "&accessToken=" + token + "&iconUrl=" + hex(icon, "%")}});
}

HttpReply share(const ApiCall& call) {
    if (!networkOf(call) || call.text("pageUrl").empty()) {
        return refusal("分享失败");
    }
    return success({{"postId", randomName()}});
}

/// A social account with the demo host's name belongs to that host. Any other is a new user at first.
const Account& accountOf(PlatformState& state, const std::string& openId) {
    const std::string name = openId.substr(openId.find('-') + 1);
    if (const Account* known = state.findAccount(name == demo::account ? name : openId)) {
        return *known;
    }
    const std::int64_t uid = state.accounts.rbegin()->first + 1;
    return state.accounts[uid] = {.uid = uid, .account = openId, .nickname = name};
}

HttpReply login(const Network& network, const ApiCall& call) {
    const auto granted = call.state.socialTokens.find(call.text("accessToken"));
    if (granted == call.state.socialTokens.end() || granted->second != call.text("openId") ||
        !granted->second.starts_with(network.setting) || call.text("appType") != network.appType) {
        return refusal("第三方授权无效");
    }
    return signIn(call.state, accountOf(call.state, granted->second));
}

}  // namespace

nlohmann::json socialSettings(const std::string& serverUrl) {
    nlohmann::json settings = {{"serviceUrl", serverUrl + "/social"}};
    for (const Network& network : networks) {
        settings[network.setting] = {{"appId", network.appId}, {"appSecret", network.appSecret}};
    }
    return settings;
}

void addSocialOperations(PlatformApi& api) {
    api.post("social/authorize", Access::anyone, authorize);
    api.post("social/share", Access::anyone, share);
    for (const Network& network : networks) {
        api.post(network.loginPath, Access::anyone, std::bind_front(login, network));
    }
}

}  // namespace standins
