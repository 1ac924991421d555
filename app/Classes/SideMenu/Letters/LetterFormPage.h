// What writing and replying share: the form of recipient, title and body, and one letter sent at most.
// Main thread.
#pragma once

#include "app/Classes/SideMenu/Letters/KXInputView.h"
#include "app/Classes/SideMenu/LightPage.h"
#include "app/Network/Api/Client/Callbacks.h"
#include "platform/core/Clock.h"

namespace kx {

class LetterFormPage : public LightPage {
protected:
    /// The two rows are children of containerView().
    void setupForm(QWidget* recipientRow, QWidget* titleRow, int sendFontSize);
    QString body() const { return textView_->text(); }

    /// The send button's action. It is not called again while a letter is on its way, or once it has arrived.
    virtual void send() = 0;
    virtual void leave() = 0;

    /// Whether `text` is filled in; shows `prompt` if not.
    bool require(const QString& text, const QString& prompt);
    void showSending();
    /// For each request of a sending. They lock the send button until they report a refusal or a failure.
    ApiCallbacks beginRequest();
    /// For the last request: its success is announced, and the page leaves after `delay`.
    ApiCallbacks beginDelivery(platform::Duration delay);

private:
    void showOutcome(const QString& message);

    KXInputView* textView_ = nullptr;
    bool isSending_ = false;
};

}  // namespace kx
