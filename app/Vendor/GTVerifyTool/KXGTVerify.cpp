#include "app/Vendor/GTVerifyTool/KXGTVerify.h"

#include "app/Common/Extension/Text.h"
#include "app/Common/Log/Logger.h"
#include "app/Common/UI/CommonFunc.h"
#include "platform/core/MainQueue.h"
#include "ui/core/Calls.h"
#include "ui/core/Theme.h"

namespace kx {
namespace {

constexpr std::chrono::seconds challengeTimeout{6};
constexpr qsizetype captchaIdLength = 32;

}  // namespace

void KXGTVerify::requestGTestShowView(QWidget* view, const Actions& actions) {
    requestGTestUrlString(textSetting("api.baseUrl") + "/auth/user.geetest_str", view, actions);
}

void KXGTVerify::requestGTestUrlString(const QString& url, QWidget* view, const Actions& actions) {
    view_ = view;
    CommonFunc::showLoadingMessage("", view);
    // The kit is shared, and another wrapper may have used it since the last request.
    gtManager().setDelegate(weak_from_this());
    const auto challenged = [self = shared_from_this(), actions](const CaptchaKit::Challenge& challenge) {
        CommonFunc::clearAllMessages(self->view_);
        if (challenge.success != 1 || challenge.captchaId.size() != captchaIdLength) {
            ui::call(actions.gtFailed);
        } else if (self->view_) {
            self->openCaptchaView(actions);
        }
    };
    gtManager().configure(url, challengeTimeout, challenged);
}

void KXGTVerify::closeCaptchaView() {
    if (hasConfiguredKit_) {
        captchaKit().closeViewIfOpen();
    }
}

void KXGTVerify::captchaNetworkError(const QString& description) {
    logInfo("GTNetWork Error: " + description);
    conclude([this] {
        closeCaptchaView();
        ui::call(netFailedBlock_);
    });
}

CaptchaKit& KXGTVerify::gtManager() {
    if (!std::exchange(hasConfiguredKit_, true)) {
        captchaKit().setOptions(
            {.debugMode = false, .secureAuthentication = true, .backgroundColor = ui::rgb(0x000000, 0.2)});
    }
    return captchaKit();
}

void KXGTVerify::openCaptchaView(const Actions& actions) {
    const auto self = shared_from_this();
    const auto finish = [self, actions](const QString& code, const QJsonObject& result,
                                        const QString& message) {
        if (code == CaptchaKit::solvedCode) {
            self->conclude([=] { ui::call(actions.gtSecond, code, result, message); });
        } else {
            logInfo(QString("code : %1, message : %2").arg(code, message));
        }
    };
    gtManager().openView(finish, [self, actions] { self->conclude(actions.gtClosed); });
}

void KXGTVerify::conclude(std::function<void()> action) {
    platform::mainQueue().post([self = shared_from_this(), action = std::move(action)] {
        CommonFunc::clearAllMessages(self->view_);
        ui::call(action);
    });
}

}  // namespace kx
