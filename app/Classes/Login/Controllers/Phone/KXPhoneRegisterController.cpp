#include "app/Classes/Login/Controllers/Phone/KXPhoneRegisterController.h"

#include "app/Classes/Login/Controllers/Apply/MPRegisterController.h"
#include "app/Classes/Login/Controllers/Phone/KXCountriesViewController.h"
#include "app/Classes/Login/Controllers/Phone/KXProtocolViewController.h"
#include "app/Classes/Login/Controllers/Phone/LengthLimit.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Common/UI/ViewGeometry.h"
#include "app/Common/UI/WidgetExtensions.h"
#include "app/Datas/KXGlobalObject.h"
#include "app/Network/Api/Endpoints/Account.h"
#include "app/Vendor/GTVerifyTool/KXGTVerify.h"
#include "app/Vendor/GTVerifyTool/PasswordSignIn.h"
#include "ui/core/Calls.h"

namespace kx {
namespace {

using Keyboard = ui::TextField::Keyboard;
using State = ui::Button::State;

enum Row { countryRow, phoneRow, codeRow, passwordRow, nicknameRow };

constexpr int margin = 8;
constexpr int rowHeight = 35;
constexpr int labelWidth = 80;
constexpr int fieldLeft = margin + labelWidth + margin;
constexpr qsizetype minPhoneLength = 4;
constexpr qsizetype maxPhoneLength = 24;
constexpr qsizetype minPasswordLength = 6;
constexpr qsizetype maxPasswordLength = 20;
constexpr qsizetype maxNicknameLength = 24;

constexpr int rowTop(int row) {
    return margin + row * (rowHeight + 15);
}

}  // namespace

void KXPhoneRegisterController::viewDidLoad() {
    addBaseNavigation("手机注册");
    addCountryRow();
    addFields();
    addFooter();
    selectedCountry_ = KXCountriesViewController::observeSelection([this](const auto& selection) {
        codeLabel_->setText('+' + selection.code);
        countryBtn_->setTitle(selection.country);
    });
}

ui::Label* KXPhoneRegisterController::addRow(int row, const QString& title) {
    ui::Label* label = labelWithText(containerView(), title, 16, Qt::black, Qt::AlignHCenter);
    label->setGeometry(margin, rowTop(row), labelWidth, rowHeight);
    createSeperatorLine(containerView(), ui::theme::separator)
        ->setGeometry(margin, bottom(label) + 5, width() - 2 * margin, 1);
    return label;
}

ui::TextField* KXPhoneRegisterController::addField(int row, const QString& placeholder, Keyboard keyboard,
                                                   qsizetype limit) {
    const int accessoryRoom = row == nicknameRow ? 0 : 60 + margin;
    auto* field = new ui::TextField(containerView(), placeholder, ui::font(16));
    field->setGeometry(fieldLeft, rowTop(row), width() - fieldLeft - margin - accessoryRoom, rowHeight);
    field->setKeyboard(keyboard);
    field->setClearButtonEnabled(true);
    limitLength(field, limit);
    return field;
}

ui::Button* KXPhoneRegisterController::addAccessory(int row, const QString& picture,
                                                    std::function<void()> onClick) {
    ui::Button* button = ui::Button::withPicture(containerView(), picture, std::move(onClick));
    button->setGeometry(width() - margin - button->width(), rowTop(row), button->width(), rowHeight);
    return button;
}

void KXPhoneRegisterController::addCountryRow() {
    const auto chooseCountries = [this] { present(new KXCountriesViewController); };
    addRow(countryRow, "国家/地区");
    const ui::Button* arrow = addAccessory(countryRow, "btn_register_arrow_default", chooseCountries);
    countryBtn_ = new ui::Button(containerView(), "中国", ui::font(16), Qt::black);
    countryBtn_->setGeometry(fieldLeft, rowTop(countryRow), left(arrow) - fieldLeft, rowHeight);
    countryBtn_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    countryBtn_->onClick = chooseCountries;
}

void KXPhoneRegisterController::addFields() {
    codeLabel_ = addRow(phoneRow, "+86");
    phoneNumTF_ = addField(phoneRow, "请填写手机号码", Keyboard::number, maxPhoneLength);
    verityBtn_ = addAccessory(phoneRow, "btn_verify_phone_normal", [this] { veriedPhone(); });
    verityBtn_->setPicture("btn_verify_phone_disabled", State::disabled);

    addRow(codeRow, "");
    vertCodeTF_ = addField(codeRow, "请填写收到的验证码", Keyboard::number, smsCodeLength);

    addRow(passwordRow, "密码");
    codeTF_ = addField(passwordRow, "请输入密码", Keyboard::ascii, maxPasswordLength);
    codeTF_->setSecure(true);
    ui::Button* reveal = addAccessory(passwordRow, "ic_register_hide_password", {});
    reveal->setPicture("ic_register_show_password", State::selected);
    reveal->onClick = [this, reveal] {
        reveal->setSelected(!reveal->isSelected());
        codeTF_->beginEditing();
        codeTF_->setSecure(!reveal->isSelected());
    };

    addRow(nicknameRow, "昵称");
    nickNameTF_ = addField(nicknameRow, "6-24位中英文/数字/下划线", Keyboard::standard, maxNicknameLength);
    nickNameTF_->onReturn = [this] { registerUser(); };
}

void KXPhoneRegisterController::addFooter() {
    const ui::Button* submit = addFilledButton(containerView(), "注册并登录",
                                               {margin, bottom(nickNameTF_) + 20, width() - 2 * margin, 44},
                                               [this] { registerUser(); });

    markBtn_ = ui::Button::withPicture(containerView(), "btn_register_check_unpressed",
                                       [this] { markBtn_->setSelected(!markBtn_->isSelected()); });
    markBtn_->setPicture("btn_register_check_pressed", State::selected);
    markBtn_->setGeometry(margin, bottom(submit), rowHeight, rowHeight);
    markBtn_->setSelected(true);

    auto* agreement = new ui::Button(containerView(), "我已阅读并同意注册协议和隐私政策 >", ui::font(14),
                                     ui::theme::secondaryText);
    agreement->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const int agreementLeft = right(markBtn_) + margin;
    agreement->setGeometry(agreementLeft, top(markBtn_), right(submit) - agreementLeft, rowHeight);
    agreement->onClick = [this] {
        ui::endEditing(this);
        present(new KXProtocolViewController);
    };
}

void KXPhoneRegisterController::veriedPhone() {
    ui::endEditing(this);
    if (phoneNumTF_->text().size() < minPhoneLength) {
        return CommonFunc::showTip("请填写正确的手机号", this);
    }
    verityBtn_->setEnabled(false);
    if (!KXGlobalObject::sharedKXGlobalObject().useGTTest) {
        return getByNoneGt();
    }
    const auto allowRetry = ui::guarded(this, [this] { verityBtn_->setEnabled(true); });
    const auto solved = [this](const QString& code, const QJsonObject& result, const QString&) {
        seconderyValidate(code, result);
    };
    gtVerify_ = std::make_shared<KXGTVerify>(allowRetry);
    gtVerify_->requestGTestShowView(containerView(),
                                    {.gtSecond = ui::guarded(this, solved),
                                     .gtClosed = allowRetry,
                                     .gtFailed = ui::guarded(this, [this] { getByNoneGt(); })});
}

void KXPhoneRegisterController::getByNoneGt() {
    KXAPITool::loadPhoneRegisterSMSCode(phoneNumTF_->text(), codeLabel_->text(), codeCallbacks());
}

void KXPhoneRegisterController::seconderyValidate(const QString& code, const QJsonObject& result) {
    if (code == CaptchaKit::solvedCode) {
        KXAPITool::loadPhoneRegisterSMSCodeChallenge(
            phoneNumTF_->text(), codeLabel_->text(), safeStringValueForKey(result, "geetest_challenge"),
            safeStringValueForKey(result, "geetest_seccode"),
            safeStringValueForKey(result, "geetest_validate"), codeCallbacks());
    }
    CommonFunc::clearAllMessages(containerView());
}

ApiCallbacks KXPhoneRegisterController::codeCallbacks() {
    ApiCallbacks callbacks{.owner = this};
    callbacks.success = [this](const ApiReply& reply) { CommonFunc::showMessage(reply.message(), this); };
    callbacks.error = [this](const ApiReply& reply) {
        CommonFunc::showAlert(reply.message());
        verityBtn_->setEnabled(true);
    };
    callbacks.failure = [this](const RequestFailure&) {
        CommonFunc::showMessage(networkFailedText, this);
        verityBtn_->setEnabled(true);
    };
    return callbacks;
}

QString KXPhoneRegisterController::firstComplaint() const {
    const std::pair<bool, const char*> checks[] = {
        {!markBtn_->isSelected(), "请同意隐私条款"},
        {phoneNumTF_->text().isEmpty(), "请输入手机号"},
        {vertCodeTF_->text().isEmpty(), "请输入验证码"},
        {codeTF_->text().size() < minPasswordLength, "密码长度不符合要求"},
        {nickNameTF_->text().isEmpty(), "请输入昵称"}};
    for (const auto& [fails, complaint] : checks) {
        if (fails) {
            return complaint;
        }
    }
    return {};
}

void KXPhoneRegisterController::registerUser() {
    ui::endEditing(this);
    if (const QString complaint = firstComplaint(); !complaint.isNull()) {
        return CommonFunc::showTip(complaint, this);
    }
    verityBtn_->setEnabled(true);
    CommonFunc::showLoadingMessage("正在注册...", containerView());
    const QString password = codeTF_->text();
    ApiCallbacks callbacks =
        noticingCallbacks([this, password](const ApiReply& reply) { registered(reply, password); });
    callbacks.error = [this](const ApiReply& reply) { PasswordSignIn::showRefusal(reply, containerView()); };
    KXAPITool::phoneRegisterWithMobile(phoneNumTF_->text(), codeLabel_->text(), nickNameTF_->text(), password,
                                       vertCodeTF_->text(), std::move(callbacks));
}

void KXPhoneRegisterController::registered(const ApiReply& reply, const QString& password) {
    CommonFunc::clearAllMessages(containerView());
    auto& global = KXGlobalObject::sharedKXGlobalObject();
    const auto user = sharedFromJson<KXUser>(reply.payload());
    global.isLogin = user && !isEmptyString(user->token);
    if (!global.isLogin) {
        return;
    }
    user->password = password;
    global.setUser(user);
    KXGlobalObject::saveData();
    if (!user->isAnchor) {
        goApplyAnchor();
    }
}

void KXPhoneRegisterController::goApplyAnchor() {
    navigation()->push(new MPRegisterController);
}

}  // namespace kx
