#include "app/Classes/Login/Controllers/Phone/KXVerifyBindingViewController.h"

#include "app/Classes/Login/Controllers/Phone/KXBindPhoneViewController.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Common/UI/ViewGeometry.h"
#include "app/Common/UI/WidgetExtensions.h"
#include "app/Datas/KXGlobalObject.h"
#include "app/Network/Api/Endpoints/Account.h"
#include "ui/controls/RichLabel.h"
#include "ui/core/Calls.h"

namespace kx {
namespace {

using namespace std::chrono_literals;

constexpr qint64 verifiedByVoice = 2;

QString boundNumber() {
    const auto& user = KXGlobalObject::sharedKXGlobalObject().user();
    return user ? user->bindMobile : QString();
}

}  // namespace

void KXVerifyBindingViewController::viewDidLoad() {
    addBaseNavigation("验证手机");
    numberLabel_ = labelWithText(containerView(), {}, 17, Qt::black);
    numberLabel_->setGeometry(addForm(addHeader("需要验证手机才能领取奖励"), "5s重新发送"));

    ui::RichText text;
    text.append("请留意来自", ui::font(12), Qt::black)
        .append(textSetting("api.voiceCodeNumber"), ui::font(12), ui::theme::accent)
        .append("或类似的电话,将为您播报语音验证码", ui::font(12), Qt::black);
    auto* note = new ui::RichLabel(containerView(), text);
    const int noteWidth = width() - 2 * margin;
    note->setGeometry(margin, bottom(verifyCodeTF()) + margin, noteWidth, note->heightForWidth(noteWidth));
    addCommitButton("提交", note);
}

void KXVerifyBindingViewController::viewWillAppear() {
    // The number may have been bound on the page that this one opened for it.
    numberLabel_->setText("手机号： " + boundNumber());
}

void KXVerifyBindingViewController::checkBindPhone() {
    if (!boundNumber().isEmpty()) {
        return;
    }
    CommonFunc::showConfirm("提示", "您没有绑定手机,请先绑定手机", ui::guarded(this, [this](int index) {
                                if (index == 0) {
                                    return backBtnClick();
                                }
                                ui::after(this, 500ms, [this] { present(new KXBindPhoneViewController); });
                            }));
}

void KXVerifyBindingViewController::verifyBtnClicked() {
    KXAPITool::loadBindPhoneVoiceCode(boundNumber(), countryCode(),
                                      noticingCallbacks([this](const ApiReply&) { codeSent(); }));
}

void KXVerifyBindingViewController::commitBtnClicked() {
    if (verifyCodeTF()->text().isEmpty()) {
        return CommonFunc::showMessage("请输入验证码", this);
    }
    const auto verified = [this](const ApiReply&) {
        CommonFunc::showMessage("验证成功", this);
        if (const auto& user = KXGlobalObject::sharedKXGlobalObject().user()) {
            user->istrust = verifiedByVoice;
        }
        ui::after(this, 1s, [this] { backBtnClick(); });
    };
    KXAPITool::commitVerifyInfoWith(boundNumber(), countryCode(), verifyCodeTF()->text(),
                                    noticingCallbacks(verified));
}

}  // namespace kx
