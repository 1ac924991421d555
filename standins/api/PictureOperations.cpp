// The stored pictures, and the upload of an avatar, which is also the room's cover.

#include <algorithm>

#include "standins/api/Operations.h"

namespace standins {
namespace {

/// Every size ("-big", "-sbig") is the same picture.
HttpReply picture(const ApiCall& call) {
    const std::string& path = call.request.path;
    const auto found = call.state.pictures.find(path.substr(0, path.find('-')));
    if (found == call.state.pictures.end()) {
        return {.status = 404};
    }
    return {.body = found->second.bytes, .contentType = found->second.contentType};
}

std::string replaceAvatar(const ApiCall& call, const std::string& jpeg) {
    call.user->avatar = call.state.storePicture({"image/jpeg", jpeg});
    return call.state.url + call.user->avatar;
}

/// A Base64 field, answered in plain text.
HttpReply uploadField(const ApiCall& call) {
    const std::string field = call.request.form.contains("img_160_160") ? "img_160_160" : "img_720_720";
    std::string text = call.text(field);
    std::erase_if(text, [](char letter) { return letter == '\r' || letter == '\n'; });
    const auto jpeg = decodeBase64(text);
    if (!jpeg || !isJpeg(*jpeg)) {
        return {.body = "error", .contentType = "text/html"};
    }
    return {.body = "ok" + nlohmann::json::array({replaceAvatar(call, *jpeg)}).dump(),
            .contentType = "text/html"};
}

HttpReply uploadAvatar(const ApiCall& call) {
    const auto& parts = call.request.parts;
    if (parts.empty()) {
        return uploadField(call);
    }
    const auto file = std::ranges::find(parts, "file", &FormPart::name);
    if (file == parts.end() || !isJpeg(file->content)) {
        return refusal("图片格式不正确");
    }
    return success({{"avatarUrl", replaceAvatar(call, file->content)}});
}

}  // namespace

void addPictureOperations(PlatformApi& api) {
    api.get("pictures/*", Access::anyone, picture);
    api.post("tuvel/upload/user.avatar", Access::user, uploadAvatar);
}

}  // namespace standins
