/*
 * Gives the account pages a white ground, a dark status bar, a common button and ready-made
 * request callbacks. A derived page passes noticingCallbacks only its success handler.
 */
#include "app/Classes/Login/Controllers/AccountPage.h"

#include "app/Common/UI/CommonFunc.h"
#include "ui/core/Gestures.h"
#include "ui/pages/Window.h"

namespace kx {

AccountPage::AccountPage() {
    setBackgroundColor(Qt::white);
    // A tap on the page itself ends the editing of a field.
    ui::onTap(this, [this] { ui::endEditing(this); });
}

void AccountPage::viewWillAppear() {
    // Set at each appearance, since another page may have changed the window's style meanwhile.
    ui::Window::current()->setStatusBarStyle(ui::StatusBarStyle::dark);
}

ui::Button* AccountPage::addFilledButton(QWidget* parent, const QString& title, const QRect& frame,
                                         std::function<void()> onClick) {
    auto* button = new ui::Button(parent, title);
    button->setGeometry(frame);
    button->setBackgroundColor(ui::theme::accent);
    button->setCornerRadius(5);
    button->onClick = std::move(onClick);
    return button;
}

ApiCallbacks AccountPage::noticingCallbacks(std::function<void(const ApiReply&)> success) {
    const auto notice = [this](const QString& text) {
        CommonFunc::clearAllMessages(containerView());
        CommonFunc::showMessage(text, this);
    };
    // A refused request shows the reply's own message, a failed one the fixed network text. The
    // success handler is passed on as it is, so clearing the loading there is up to the caller.
    return {.owner = this,
            .success = std::move(success),
            .error = [notice](const ApiReply& reply) { notice(reply.message()); },
            .failure = [notice](const RequestFailure&) { notice(networkFailedText); }};
}

}  // namespace kx
