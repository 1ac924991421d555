#include "app/Vendor/GTVerifyTool/KXVericodeController.h"

#include "app/Common/Log/Logger.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Common/UI/HttpTool.h"
#include "app/Common/UI/ViewGeometry.h"
#include "app/Datas/KXGlobalObject.h"
#include "app/Network/Api/Endpoints/Account.h"
#include "app/Vendor/GTVerifyTool/PasswordSignIn.h"
#include "platform/core/NotificationCenter.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/TextField.h"
#include "ui/core/Calls.h"
#include "ui/core/Gestures.h"
#include "ui/pictures/Pictures.h"

namespace kx {
namespace {

constexpr int codeLength = 4;
constexpr int margin = 16;

}  // namespace

void KXVericodeController::viewDidLoad() {
    setTitle("验证");
    veriedImg();
    setupUI();
    verifyCodeTF_->beginEditing();
}

void KXVericodeController::viewDidAppear() {
    verifyCodeTF_->beginEditing();
}

void KXVericodeController::setupUI() {
    setBackgroundColor({237, 241, 244});

    verifyCodeTF_ = new ui::TextField(this, "输入验证码", ui::font(14));
    verifyCodeTF_->setGeometry(margin, 20, 100, 40);
    verifyCodeTF_->setRoundedStyle();
    verifyCodeTF_->setAlignment(Qt::AlignHCenter);
    verifyCodeTF_->setKeyboard(ui::TextField::Keyboard::ascii);
    verifyCodeTF_->setClearButtonEnabled(true);
    verifyCodeTF_->onChange = [this](const QString& text) {
        if (text.size() > codeLength) {
            verifyCodeTF_->setText(text.left(codeLength));
        }
    };
    verifyCodeTF_->onReturn = [this] {
        ui::endEditing(this);
        gotoLogin();
    };

    veryCodeBtn_ = new ui::ImageView(this, {}, ui::ContentMode::aspectFit);
    veryCodeBtn_->setGeometry(width() - margin - 80, top(verifyCodeTF_), 80, verifyCodeTF_->height());
    veryCodeBtn_->setBackgroundColor(Qt::white);
    veryCodeBtn_->setBorder(Qt::lightGray);
    ui::onTap(veryCodeBtn_, [this] { veriedImg(); });

    auto* submit = new ui::Button(this, "确定");
    submit->setGeometry(margin, bottom(verifyCodeTF_) + 30, width() - 2 * margin, 44);
    submit->setBackgroundColor(ui::theme::accent);
    submit->setCornerRadius(5);
    submit->onClick = [this] { submitClick(); };
}

void KXVericodeController::veriedImg() {
    logInfo("验证码");
    const auto show = [this](const ApiReply& reply) {
        HttpTool::downloadImage(safeStringValueForKey(reply.data(), "img"), ui::picture("code.jpg"),
                                veryCodeBtn_);
        veriftyCodeKey_ = safeStringValueForKey(reply.data(), "captchaKey");
    };
    const auto complain = [this](const auto&) { CommonFunc::showMessage("请检查网络", this); };
    KXAPITool::loadVeriftyCode({.owner = this, .success = show, .error = complain, .failure = complain});
}

void KXVericodeController::submitClick() {
    if (verifyCodeTF_->text().isEmpty()) {
        CommonFunc::showMessage("请输入验证码", this);
    } else if (finish_) {
        ui::call(finish_, veriftyCodeKey_, verifyCodeTF_->text());
    } else {
        gotoLogin();
    }
}

void KXVericodeController::gotoLogin() {
    CommonFunc::showLoadingMessage(PasswordSignIn::waitingText, this);
    ApiCallbacks callbacks{.owner = this};
    callbacks.success = [this, sent = password](const ApiReply& reply) {
        if (PasswordSignIn::accept(reply, sent, this)) {
            loginAccepted();
        }
    };
    callbacks.error = [this](const ApiReply& reply) {
        PasswordSignIn::showRefusal(reply, this);
        ui::post(this, [this] { veriedImg(); });
    };
    callbacks.failure = [this](const RequestFailure&) { CommonFunc::showMessage("请检查网络", this); };
    KXAPITool::loginWithAccountCaptchaKey(account, password, veriftyCodeKey_,
                                          defaultByString(verifyCodeTF_->text()), false,
                                          std::move(callbacks));
}

void KXVericodeController::loginAccepted() {
    platform::notificationCenter().post(KX_NOTIFICATION_USER_SIGN_IN);
    CommonFunc::clearAllMessages(this);
    ui::post(this, [this] {
        if (delegate) {
            delegate->vericodeSuccess();
        }
    });
}

}  // namespace kx
