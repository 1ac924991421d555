// The application to become a host. The automatic review approves at the first query for its result; a
// review by hand never ends by itself.

#include <algorithm>

#include "standins/api/Operations.h"

namespace standins {
namespace {

constexpr int underReview = 0;
constexpr int approved = 1;
constexpr std::int64_t firstNewRoomId = 1234;

HttpReply uploadPhoto(const ApiCall& call) {
    const auto file = std::ranges::find(call.request.parts, "file", &FormPart::name);
    if (file == call.request.parts.end() || !isJpeg(file->content)) {
        return refusal("图片格式不正确");
    }
    return success({{"file", call.user->idCardPhotos.emplace_back("idcard/" + randomName())}});
}

bool isComplete(const ApiCall& call) {
    const auto isFilled = [&](const char* key) { return !call.text(key).empty(); };
    const auto isUploaded = [&](const char* key) {
        return std::ranges::count(call.user->idCardPhotos, call.text(key)) > 0;
    };
    return std::ranges::all_of(std::array{"realname", "gender", "qq", "idcardNum"}, isFilled) &&
           std::ranges::all_of(std::array{"idcardFront", "idcardBg", "idcardBack"}, isUploaded) &&
           call.state.findGame(call.number("gameId"));
}

/// An applicant counts as a host on trial, and has a room, from the application on.
void beginReview(const ApiCall& call) {
    Account& user = *call.user;
    auto& rooms = call.state.rooms;
    user.isAnchor = true;
    user.applyStatus = underReview;
    if (user.roomId == 0) {
        user.roomId = std::max(firstNewRoomId, rooms.empty() ? 0 : rooms.rbegin()->first + 1);
        rooms[user.roomId] = {.id = user.roomId,
                              .uid = user.uid,
                              .title = user.nickname + "的直播间",
                              .videoId = 'v' + std::to_string(user.roomId)};
    }
    rooms[user.roomId].gameId = call.number("gameId");
}

HttpReply applyByHand(const ApiCall& call) {
    if (!isComplete(call)) {
        return refusal("申请资料不完整");
    }
    beginReview(call);
    return success();
}

HttpReply applyByFace(const ApiCall& call) {
    if (!isComplete(call) || !isJpeg(decodeBase64(call.text("image")).value_or(""))) {
        return refusal("申请资料不完整");
    }
    beginReview(call);
    call.user->faceId = randomName();
    return success({{"faceId", call.user->faceId}});
}

HttpReply faceResult(const ApiCall& call) {
    if (call.user->faceId.empty() || call.text("faceId") != call.user->faceId) {
        return refusal("没有这份申请");
    }
    call.user->applyStatus = approved;
    return success();
}

}  // namespace

void addApplicationOperations(PlatformApi& api) {
    api.post("anchor/anchor.upload", Access::user, uploadPhoto);
    api.post("anchor/anchor.faceCheck", Access::user, [](const ApiCall&) { return success(); });
    api.post("anchor/anchor.faceApply", Access::user, applyByFace);
    api.post("anchor/anchor.faceDeal", Access::user, faceResult);
    api.post("anchor/anchor.apply", Access::user, applyByHand);
    api.post("anchor/anchor.edit", Access::host, applyByHand);
}

}  // namespace standins
