#include "app/Classes/Login/Controllers/Phone/BindPhonePage.h"

#include "app/Classes/Login/Controllers/Phone/LengthLimit.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Datas/KXGlobalObject.h"
#include "app/Network/Api/Endpoints/Account.h"
#include "app/Network/Api/Endpoints/Profile.h"
#include "app/Vendor/GTVerifyTool/PasswordSignIn.h"
#include "ui/core/Calls.h"

namespace kx {
namespace {

constexpr qsizetype maxPhoneLength = 20;

}  // namespace

void BindPhonePage::addBindForm(int top, const QString& commitTitle) {
    phoneNumTF_ = new ui::TextField(containerView(), "请输入您的手机号");
    phoneNumTF_->setGeometry(addForm(top, "60s重新发送"));
    phoneNumTF_->setRoundedStyle();
    phoneNumTF_->setKeyboard(ui::TextField::Keyboard::phone);
    phoneNumTF_->setClearButtonEnabled(true);
    limitLength(phoneNumTF_, maxPhoneLength);

    verifyCodeTF()->setKeyboard(ui::TextField::Keyboard::number);
    verifyCodeTF()->setClearButtonEnabled(true);
    limitLength(verifyCodeTF(), smsCodeLength);
    addCommitButton(commitTitle, verifyCodeTF());
}

void BindPhonePage::verifyBtnClicked() {
    if (isEmptyString(phoneNumTF_->text())) {
        return CommonFunc::showMessage("请输入手机号", this);
    }
    ApiCallbacks callbacks = noticingCallbacks([this](const ApiReply&) { codeSent(); });
    callbacks.error = [this](const ApiReply& reply) { PasswordSignIn::showRefusal(reply, this); };
    KXAPITool::loadBindPhoneSMSCode(phoneNumTF_->text(), countryCode(), std::move(callbacks));
}

void BindPhonePage::commitBtnClicked() {
    if (isEmptyString(verifyCodeTF()->text())) {
        return CommonFunc::showMessage("请输入验证码", this);
    }
    CommonFunc::showLoadingMessage("正在绑定...", containerView());
    const auto refreshProfile = [this](const ApiReply&) {
        KXAPITool::getUserInfo(noticingCallbacks([this](const ApiReply&) { bound(); }));
    };
    KXAPITool::bindPhoneWithMobile(defaultByString(phoneNumTF_->text()), '+' + countryCode(),
                                   verifyCodeTF()->text(), noticingCallbacks(refreshProfile));
}

void BindPhonePage::bound() {
    platform::notificationCenter().post(KX_NOTIFICATION_USER_SIGN_IN);
    CommonFunc::clearAllMessages(containerView());
    CommonFunc::showMessage("绑定成功", this);
    ui::after(this, std::chrono::seconds(1), [this] { nextStep(); });
}

}  // namespace kx
