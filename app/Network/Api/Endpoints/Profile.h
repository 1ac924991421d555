// The operations about the signed-in user and about becoming a host. Main thread.
#pragma once

#include "app/Network/Api/Endpoints/Operation.h"

namespace kx::KXAPITool {

/// Before success runs, the session's user has taken over the profile's level, bindings, application
/// level and role. Saving is left to the caller.
void getUserInfo(ApiCallbacks callbacks = {});
inline constexpr Operation<> getUserRich{get("user/rich.get", Sid::param)};
void userEdit(const Parameters& fields, ApiCallbacks callbacks = {});
inline constexpr Operation<> getChangeNameChanceSuccess{get("user/nickname.chance", Sid::path)};
inline constexpr Operation<> getNameCardNumSuccess{get("user/prop.getNamecardNum", Sid::path)};
void getSiteLevelListSuccess(ApiCallbacks callbacks = {});
inline constexpr Operation<Number, Number> getMedalLevelListWithPage{get("user/medal.list"),
                                                                     {"page", "nums"}};

// Following.

inline constexpr Operation<Text> followUser{post("user/follow", Sid::path), {"uid"}};
inline constexpr Operation<Text> unfollowUser{post("user/follow.unfollow", Sid::path), {"uid"}};
void focusAnchor(const QString& uid, bool isFocus, ApiCallbacks callbacks = {});
inline constexpr Operation<> getUserFollow{get("user/follow.listall", Sid::param)};
inline constexpr Operation<Number, Number> getUserFollowWithPage{get("user/follow.listsbypage", Sid::param),
                                                                 {"page", "nums"}};

// The application to become a host.

/// The pictures are the addresses that uploadImageData() gave.
struct HostApplication {
    QString realName;
    qint64 gender = 0;
    QString qq;
    QString gameId;
    QString idCard;
    qint64 broadband = 0;  ///< With a liveness record: whether the applicant lives abroad.
    QString idCardFront;
    QString idCardBack;
    QString idCardHold;
};

/// For review by hand. Like the three below, it calls `error` at once when nobody is signed in.
void applyUserInfoRealName(const HostApplication& application, ApiCallbacks callbacks = {});
/// With the record of a liveness check; "data" holds "faceId".
void applyFaceRealName(const HostApplication& application, const QString& verifyData,
                       ApiCallbacks callbacks = {});
inline constexpr Operation<Text> applyFaceDeal{post("anchor/anchor.faceDeal", Sid::required), {"faceId"}};
inline constexpr Operation<> applyfaceCheck{post("anchor/anchor.faceCheck", Sid::required)};

/// "data" holds "status", an ApplyStatus.
inline constexpr Operation<> updateApplyStatus{post("anchor/anchor.applyStatus", Sid::path)};
inline constexpr Operation<> loadSMSCode{get("anchor/anchor.sendsms", Sid::param)};
inline constexpr Operation<Text> checkSMSCode{post("anchor/anchor.checksms", Sid::param), {"code"}};

}  // namespace kx::KXAPITool
