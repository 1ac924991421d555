#include "app/Vendor/GTVerifyTool/PasswordSignIn.h"

#include <QWidget>

#include "app/Common/UI/CommonFunc.h"
#include "app/Datas/KXGlobalObject.h"
#include "ui/core/Calls.h"

namespace kx::PasswordSignIn {
namespace {

constexpr std::chrono::milliseconds alertDelay{250};

}  // namespace

bool accept(const ApiReply& reply, const QString& password, QWidget* view) {
    const auto user = sharedFromJson<KXUser>(reply.payload());
    if (!user) {
        CommonFunc::clearAllMessages(view);
        CommonFunc::showAlert(noUserText);
        return false;
    }
    user->loginType = LoginType::password;
    user->password = password;
    user->accessToken = QString();
    user->openId = QString();
    auto& global = KXGlobalObject::sharedKXGlobalObject();
    global.setUser(user);
    global.isLogin = true;
    KXGlobalObject::saveData();
    return true;
}

void showRefusal(const ApiReply& reply, QWidget* view) {
    CommonFunc::clearAllMessages(view);
    ui::after(view, alertDelay, [message = reply.message()] { CommonFunc::showAlert(message); });
}

}  // namespace kx::PasswordSignIn
