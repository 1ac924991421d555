// The platform's HTTPS API. Its methods may be called from any thread.
//
// The operations live in files of their own, by family; each family has a function in Operations.h that
// calls get() and post(). Handlers run one at a time, with the state locked.
#pragma once

#include <functional>
#include <mutex>

#include "standins/api/PlatformState.h"
#include "standins/base/HttpServer.h"

namespace standins {

/// The "code" of an envelope.
namespace code {
constexpr int refused = 1;
constexpr int signInInvalid = 100;
constexpr int liveSignInExpired = -1000;
constexpr int neverApplied = -1005;
}  // namespace code

struct ApiCall {
    const HttpRequest& request;
    PlatformState& state;
    /// From "sid" if the request has one, else from the session cookie.
    std::string token;
    /// The token's user; never null in an operation for Access::user or Access::host.
    Account* user = nullptr;
    /// What the '*' of the operation's path stands for.
    std::string wildcard;

    std::string text(const std::string& parameter) const { return request.parameter(parameter); }
    /// 0 unless the parameter begins with a number.
    std::int64_t number(const std::string& parameter) const;
};

enum class Access { anyone, user, host };

HttpReply success(nlohmann::json data = nlohmann::json::object());
HttpReply refusal(const std::string& message, int code = code::refused);

/// Opens a session and answers with the user's record, its token and the session cookie.
HttpReply signIn(PlatformState& state, const Account& account);
HttpReply withSessionCookie(HttpReply reply, const std::string& token);

class PlatformApi {
public:
    using Handler = std::function<HttpReply(const ApiCall&)>;

    explicit PlatformApi(const CertificateAuthority& authority, Journal* journal = nullptr, int port = 0);

    /// The settings that point the app at this server.
    nlohmann::json settingsOverlay() const;

    /// `path` is such as "user/user.info", and may end in '*'. Another verb is answered 405; a caller
    /// without the access is refused. A later operation replaces an earlier one of the same path.
    void get(const std::string& path, Access access, Handler handler);
    void post(const std::string& path, Access access, Handler handler);

    /// Reads or changes the state, and returns what `use` returns.
    template <typename Use>
    auto withState(Use use) {
        const std::lock_guard lock(mutex_);
        return use(*state_);
    }

    /// For the requests that it saw, and to script faults. Its paths begin with "/".
    HttpServer& server() { return server_; }

private:
    void serve(const std::string& method, const std::string& path, Access access, Handler handler);

    const std::string caFile_;
    std::mutex mutex_;
    std::optional<PlatformState> state_;  // Needs the server's address, yet must outlive its handlers.
    HttpServer server_;
};

}  // namespace standins
