// The sign-in with a WeChat, Weibo or QQ account.

#include <QBuffer>

#include "app/Classes/Login/Controllers/Login/KXLoginController.h"
#include "app/Classes/Login/Controllers/Login/KXThreeLoginTool.h"
#include "app/Common/Extension/Text.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Datas/KXGlobalObject.h"
#include "app/Network/Api/Endpoints/Uploads.h"
#include "platform/core/NotificationCenter.h"
#include "ui/core/Calls.h"
#include "ui/pictures/WebImageLoader.h"

namespace kx {
namespace {

bool hasDefaultAvatar(const KXUser& user) {
    return user.avatar.startsWith(textSetting("api.pictureUrl") + "/avatar/00/000/0_0000000000");
}

QString base64Jpeg(const QPixmap& picture) {
    constexpr qsizetype lineLength = 64;
    QBuffer jpeg;
    picture.save(&jpeg, "JPEG", 100);
    const QByteArray text = jpeg.data().toBase64();
    QByteArrayList lines;
    for (qsizetype start = 0; start < text.size(); start += lineLength) {
        lines.append(text.mid(start, lineLength));
    }
    return lines.join("\r\n");
}

}  // namespace

void KXLoginController::didSelectPlatform(const QString& name) {
    const auto showError = [this](const QString& text) {
        CommonFunc::clearAllMessages(this);
        CommonFunc::showTip(text, this);
    };
    const auto proceed = [this](const QString& iconUrl) {
        if (hasDefaultAvatar(*KXGlobalObject::sharedKXGlobalObject().user()) && !iconUrl.isEmpty()) {
            autoSettingAvator(iconUrl);
        }
        loginFinished();
    };
    KXThreeLoginTool::threeLoginWithType(
        name,
        {.succeedBLK = ui::guarded(this, [this](const ApiReply&) { CommonFunc::clearAllMessages(this); }),
         .errBlk = ui::guarded(this, showError),
         .failed = ui::guarded(this, [showError](const QString&) { showError("登录失败"); }),
         .getInfoSucceed = ui::guarded(this, proceed)});
}

void KXLoginController::autoSettingAvator(const QString& url) {
    const auto user = KXGlobalObject::sharedKXGlobalObject().user();
    const auto stored = [user](const KXAPITool::FileNamesReply& reply) {
        user->avatar = reply.names.value(0).remove("-normal");
        platform::notificationCenter().post(KX_NOTIFICATION_USER_SIGN_IN);
    };
    ui::WebImageLoader::shared().load(url, this, [user, stored](const ui::WebImage& image) {
        if (!image.picture.isNull() && user == KXGlobalObject::sharedKXGlobalObject().user()) {
            KXAPITool::uploadAvatar(base64Jpeg(image.picture), {.success = stored});
        }
    });
}

}  // namespace kx
