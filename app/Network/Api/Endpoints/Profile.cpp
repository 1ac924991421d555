/*
 * Builds the requests about the signed-in user's profile, follows and host application, and hands
 * them to send(). User and uid come from shareInstance() at the moment of each call, so nothing is
 * cached here. Only getUserInfo() writes back: its reply passes through refreshSessionUser()
 * before the caller's success runs. Both host applications start from applicationForm() and add
 * what their own path needs.
 */
#include "app/Network/Api/Endpoints/Profile.h"

#include "app/Network/Api/Endpoints/Session.h"

namespace kx::KXAPITool {
namespace {

// Copies five values into the existing user object instead of replacing it, so holders of that
// object see the new values and its token, uid and room id stay as they were.
void refreshSessionUser(const QJsonValue& data) {
    const auto user = shareInstance().user.lock();
    const auto profile = fromJson<KXUser>(data);
    // If the user has gone or the payload does not decode, nothing at all is written, so the user
    // never ends up half refreshed.
    if (user && profile) {
        user->slevel = profile->slevel;
        user->bindEmail = profile->bindEmail;
        user->bindMobile = profile->bindMobile;
        user->setApplyLevel(profile->applyLevel());
        user->role = profile->role;
    }
}

// The part that both applications share. `broadband` is left to the callers because its key
// differs: "broadband" for review by hand, "isAbroad" with a liveness record.
Parameters applicationForm(const HostApplication& application) {
    // The server takes the hand-held photo as "idcardBack" and the back of the card as "idcardBg".
    return {{"realname", application.realName},
            {"gender", application.gender},
            {"qq", application.qq},
            {"gameId", application.gameId},
            {"idcardNum", application.idCard},
            {"idcardFront", application.idCardFront},
            {"idcardBack", application.idCardHold},
            {"idcardBg", application.idCardBack}};
}

}  // namespace

void getUserInfo(ApiCallbacks callbacks) {
    // The session is refreshed even if the caller has gone, so the request itself has no owner.
    ApiCallbacks refreshing;
    // The caller's callbacks are captured whole, with their owner, while `refreshing` has none.
    // The session is refreshed first, so a success handler that reads the user already finds the
    // new level and role.
    refreshing.success = [callbacks](const ApiReply& reply) {
        refreshSessionUser(reply.payload());
        callbacks.succeed(reply);
    };
    // Wrapped only when the caller gave a handler; otherwise `refreshing.error` stays empty, just
    // as the caller left it. The same goes for `failure` below.
    if (callbacks.error) {
        refreshing.error = std::bind_front(&ApiCallbacks::refuse, callbacks);
    }
    if (callbacks.failure) {
        refreshing.failure = std::bind_front(&ApiCallbacks::fail, callbacks);
    }
    send(get("user/user.info", Sid::param), {}, std::move(refreshing));
}

void userEdit(const Parameters& fields, ApiCallbacks callbacks) {
    send(post("user/user.edit", Sid::path), fields, std::move(callbacks));
}

// The uid is read when the call is made. With no user it is null, and so it is left out of the
// request.
void getSiteLevelListSuccess(ApiCallbacks callbacks) {
    send(get("user/site.level"), {{"uid", shareInstance().uid()}}, std::move(callbacks));
}

// One entry for both directions: true posts to user/follow, false to user/follow.unfollow, with
// the same "uid" field.
void focusAnchor(const QString& uid, bool isFocus, ApiCallbacks callbacks) {
    send(post(isFocus ? "user/follow" : "user/follow.unfollow", Sid::paramOrEmpty),
         {{"uid", defaultByString(uid)}}, std::move(callbacks));
}

// Someone who is already a host edits the existing record; anyone else, including the case of no
// user, takes the apply path, where Sid::required then stops a request without a sign-in.
void applyUserInfoRealName(const HostApplication& application, ApiCallbacks callbacks) {
    const auto user = shareInstance().user.lock();
    Parameters form = applicationForm(application);
    form.safeSetValue("broadband", application.broadband);
    send(post(user && user->isAnchor ? "anchor/anchor.edit" : "anchor/anchor.apply", Sid::required), form,
         std::move(callbacks));
}

void applyFaceRealName(const HostApplication& application, const QString& verifyData,
                       ApiCallbacks callbacks) {
    Parameters form = applicationForm(application);
    // `broadband` carries the answer about living abroad here, so it must be filled with that
    // meaning before this call.
    form.merge({{"isAbroad", application.broadband}, {"image", verifyData}, {"source", 1}});
    send(post("anchor/anchor.faceApply", Sid::required), form, std::move(callbacks));
}

}  // namespace kx::KXAPITool
