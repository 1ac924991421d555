#include "app/Classes/SideMenu/Letters/LetterFormPage.h"

#include "app/Classes/SideMenu/Letters/KXPrivateLetter.h"
#include "app/Common/Log/Logger.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Common/UI/WidgetExtensions.h"
#include "platform/core/NotificationCenter.h"
#include "ui/controls/Button.h"
#include "ui/core/Calls.h"
#include "ui/pages/Navigation.h"

namespace kx {

void LetterFormPage::setupForm(QWidget* recipientRow, QWidget* titleRow, int sendFontSize) {
    constexpr int bandHeight = 10;
    constexpr int rowHeight = 40;
    constexpr int inset = 10;
    constexpr int buttonSide = ui::theme::barHeight;

    auto* sendButton = new ui::Button(navBgView(), "发送", ui::font(sendFontSize), ui::theme::accent);
    sendButton->setGeometry(width() - inset - buttonSide, ui::theme::statusBarHeight, buttonSide, buttonSide);
    sendButton->onClick = [this] {
        ui::endEditing(this);
        if (!isSending_) {
            send();
        }
    };

    ui::View* form = containerView();
    const auto addLineAbove = [&](int y) {
        createSeperatorLine(form, ui::rgb(0xDDDDDD, 0.5))->setGeometry(0, y - 1, width(), 1);
    };
    int y = 0;
    for (QWidget* row : {recipientRow, titleRow}) {
        createSeperatorLine(form, ui::rgb(0xF8F8F8))->setGeometry(0, y, width(), bandHeight);
        addLineAbove(y + bandHeight);
        row->setGeometry(inset, y + bandHeight, width() - inset, rowHeight);
        y += bandHeight + rowHeight;
    }
    addLineAbove(y);
    textView_ = new KXInputView(form, form->rect().adjusted(0, y, 0, 0));
    textView_->setObjectName("letterBody");
    textView_->placeHolderLabel()->setText("请输入正文...");
}

bool LetterFormPage::require(const QString& text, const QString& prompt) {
    if (text.isEmpty()) {
        CommonFunc::showMessage(prompt, this);
    }
    return !text.isEmpty();
}

void LetterFormPage::showSending() {
    CommonFunc::showLoadingMessage("正在发送...", containerView());
}

void LetterFormPage::showOutcome(const QString& message) {
    CommonFunc::clearAllMessages(containerView());
    CommonFunc::showMessage(message, this);
}

ApiCallbacks LetterFormPage::beginRequest() {
    isSending_ = true;
    ApiCallbacks callbacks{.owner = this};
    callbacks.error = [this](const ApiReply& reply) {
        isSending_ = false;
        showOutcome(reply.message());
    };
    callbacks.failure = [this](const RequestFailure& failure) {
        isSending_ = false;
        showOutcome("请检查网络");
        logLine(failure.description);
    };
    return callbacks;
}

ApiCallbacks LetterFormPage::beginDelivery(platform::Duration delay) {
    ApiCallbacks callbacks = beginRequest();
    // The outbox must hear of the letter even if the user has left this page meanwhile.
    callbacks.owner = navigation();
    callbacks.error = ui::guarded(this, callbacks.error);
    callbacks.failure = ui::guarded(this, callbacks.failure);
    const auto announce = [this, delay] {
        showOutcome("发送成功");
        ui::after(this, delay, [this] {
            if (isAppearing()) {
                leave();
            }
        });
    };
    callbacks.success = [announce = ui::guarded(this, announce)](const ApiReply&) mutable {
        announce();
        platform::notificationCenter().post(sendMessageSucceed);
    };
    return callbacks;
}

}  // namespace kx
