// The form, and the sign-in with a password behind either captcha.

#include "app/Classes/Login/Controllers/Login/KXLoginController.h"

#include "app/Classes/Login/Controllers/Phone/KXPhoneRegisterController.h"
#include "app/Classes/Other/Base/KXNavigationController.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Common/UI/ViewGeometry.h"
#include "app/Common/UI/WidgetExtensions.h"
#include "app/Datas/KXGlobalObject.h"
#include "app/Network/Api/Endpoints/Account.h"
#include "app/Vendor/GTVerifyTool/KXGTVerify.h"
#include "app/Vendor/GTVerifyTool/PasswordSignIn.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/TextField.h"
#include "ui/core/Calls.h"
#include "ui/core/Gestures.h"
#include "ui/core/Layer.h"
#include "ui/overlays/Popup.h"
#include "ui/pages/Window.h"

namespace kx {
namespace {

constexpr int margin = 20;
constexpr int rowHeight = 44;

ui::TextField* addRow(QWidget* form, int top, const QString& title, const QString& placeholder) {
    ui::Label* label = labelWithText(form, title, 16, Qt::black);
    label->setGeometry(margin, top, 40, rowHeight);
    auto* field = new ui::TextField(form, placeholder, ui::font(17));
    // The field takes what the title leaves: wherever the title ends, the field starts 5 after it
    // and stops 20 before the form's right edge.
    field->setGeometry(right(label) + 5, top, form->width() - margin - right(label) - 5, rowHeight);
    field->setKeyboard(ui::TextField::Keyboard::ascii);
    field->setClearButtonEnabled(true);
    createSeperatorLine(form, KXThreeLoginView::lineColor)
        ->setGeometry(margin, bottom(label), form->width() - 2 * margin, 1);
    return field;
}

struct ButtonColors {
    QColor background;
    QColor highlight;
    QColor border;
};

constexpr ButtonColors loginColors{{18, 183, 245}, {28, 193, 255}, {18, 143, 205}};
constexpr ButtonColors registerColors{{61, 82, 157}, {71, 92, 167}, {51, 82, 147}};

ui::Button* addButton(QWidget* form, const QPoint& origin, const QString& title, const ButtonColors& colors) {
    auto* button = new ui::Button(form, title, ui::font(18));
    // Half the form less the margin and half of the gap of 20 between the buttons: on a width of
    // 375 both are 157 wide, at 20 and at 197.
    button->setGeometry({origin, QSize(form->width() / 2 - 10 - margin, rowHeight)});
    button->setBackgroundColor(colors.background);
    setColorForHighlight(button, colors.highlight);
    button->setBorder(colors.border, 0.5);
    button->setCornerRadius(2);
    return button;
}

}  // namespace

void KXLoginController::viewDidLoad() {
    addLoginSubviews();
    ui::onTap(this, [this] { ui::endEditing(this); });
}

void KXLoginController::viewWillAppear() {
    ui::Window::current()->setStatusBarStyle(ui::StatusBarStyle::dark);
}

void KXLoginController::addLoginSubviews() {
    auto* logoView = new ui::ImageView(this, "logo_varnix.png");
    logoView->setGeometry((width() - 205) / 2, 80, 205, 36);

    auto* loginView = new ui::View(this);
    loginView->setGeometry(0, bottom(logoView) + 60, width(), 200);
    accountTextField_ = addRow(loginView, 0, "账号", "输入账号");
    passwordTextField_ = addRow(loginView, rowHeight + 10, "密码", "输入密码");
    passwordTextField_->setSecure(true);
    passwordTextField_->onReturn = [this] { goLogin(); };

    const int buttonTop = bottom(passwordTextField_) + 40;
    addButton(loginView, {margin, buttonTop}, "登录", loginColors)->onClick = [this] { goLogin(); };
    addButton(loginView, {width() / 2 + 10, buttonTop}, "注册", registerColors)->onClick = [this] {
        goRegister();
    };

    auto* threeLoginView = new KXThreeLoginView(this);
    threeLoginView->setGeometry(0, height() - 140, width(), 140);
    threeLoginView->delegate = this;

    // Offers the kept account and password again if there is a user; otherwise both fields stay
    // empty, and goLogin asks for them.
    if (const auto& user = KXGlobalObject::sharedKXGlobalObject().user()) {
        accountTextField_->setText(user->account);
        passwordTextField_->setText(user->password);
    }
}

// Chooses the captcha only; the sign-in request follows later. With useGTTest it is KXGTVerify,
// which can still fall back to the popup; otherwise the popup opens at once.
void KXLoginController::goLogin() {
    ui::endEditing(this);
    if (accountTextField_->text().isEmpty() || passwordTextField_->text().isEmpty()) {
        CommonFunc::showTip("请输入账号/密码", this);
    } else if (KXGlobalObject::sharedKXGlobalObject().useGTTest) {
        requestGTest();
    } else {
        requestVerityCode();
    }
}

void KXLoginController::goRegister() {
    present(new KXNavigationController(new KXPhoneRegisterController));
}

// Makes the verifier on first use and keeps it for later attempts. It has three ways on:
// doSilentLogin without captcha values, seconderyValidate with a result, and requestVerityCode
// when the captcha fails. The callbacks are guarded, as they may come when the page has gone.
void KXLoginController::requestGTest() {
    if (!gtVerify_) {
        gtVerify_ = std::make_shared<KXGTVerify>(ui::guarded(this, [this] { doSilentLogin(); }));
    }
    const auto solved = [this](const QString& code, const QJsonObject& result, const QString&) {
        seconderyValidate(code, result);
    };
    gtVerify_->requestGTestShowView(this, {.gtSecond = ui::guarded(this, solved),
                                           .gtFailed = ui::guarded(this, [this] { requestVerityCode(); })});
}

// A code other than solvedCode ends here, without a request or a message.
void KXLoginController::seconderyValidate(const QString& code, const QJsonObject& result) {
    if (code == CaptchaKit::solvedCode) {
        loginWithChallenge(result);
    }
}

// Reads the fields after the captcha, not at the tap on "登录", and sends three values of the
// captcha's result with them.
void KXLoginController::loginWithChallenge(const QJsonObject& result) {
    CommonFunc::showLoadingMessage(PasswordSignIn::waitingText, this);
    KXAPITool::loginWithAccountChallenge(accountTextField_->text(), passwordTextField_->text(),
                                         safeStringValueForKey(result, "geetest_challenge"),
                                         safeStringValueForKey(result, "geetest_seccode"),
                                         safeStringValueForKey(result, "geetest_validate"), loginCallbacks());
}

// Unlike loginWithChallenge, it sends no captcha values and shows no loading message; the replies
// are handled alike.
void KXLoginController::doSilentLogin() {
    KXAPITool::loginWithAccount(accountTextField_->text(), passwordTextField_->text(), loginCallbacks());
}

ApiCallbacks KXLoginController::loginCallbacks() {
    ApiCallbacks callbacks{.owner = this};
    // The password is captured with the request, since the field may be edited before the reply,
    // and accept must get the one that was sent.
    callbacks.success = [this, password = passwordTextField_->text()](const ApiReply& reply) {
        if (PasswordSignIn::accept(reply, password, this)) {
            loginFinished();
        }
    };
    callbacks.error = [this](const ApiReply& reply) { PasswordSignIn::showRefusal(reply, this); };
    callbacks.failure = [this](const RequestFailure&) {
        CommonFunc::clearAllMessages(this);
        CommonFunc::showTip("请检查网络", this);
    };
    return callbacks;
}

// Keeps the captcha page until a sign-in succeeds, so after a closed popup the same page can be
// shown in a new one. Account and password are set on every call, because the fields may have
// changed in between.
void KXLoginController::requestVerityCode() {
    if (!popVericodeController_) {
        popVericodeController_ = new KXVericodeController(this);
        popVericodeController_->delegate = this;
    }
    popVericodeController_->account = accountTextField_->text();
    popVericodeController_->password = passwordTextField_->text();
    auto* popup = new ui::Popup(this, popVericodeController_, KXVericodeController::contentSizeInPopup);
    ui::layer(popup->panel()).setClipRadius(4);
    popup->present();
}

// The captcha page reports here as to its delegate, so its own code may still be running and it
// must not be deleted at once. proceed posts the deletion, and checkIsAnchor after it, to run
// later. Emptying the member lets the next attempt make a new page.
void KXLoginController::vericodeSuccess() {
    const QPointer page = std::exchange(popVericodeController_, nullptr);
    const auto proceed = [this, page] {
        ui::post(this, [this, page] {
            delete page;
            checkIsAnchor(KXGlobalObject::sharedKXGlobalObject().user());
        });
    };
    // The user may have closed the popup while the request ran.
    if (ui::Popup* popup = ui::Popup::of(page)) {
        // Set before dismiss, so that it is in place however soon the popup has closed.
        popup->onDismissed = proceed;
        popup->dismiss();
    } else if (page) {
        // The popup has gone but the page still exists, so there is no closing to wait for.
        proceed();
    }
}

}  // namespace kx
