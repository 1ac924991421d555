// The form of the pages that check a mobile number with a code: a button that asks for the code and then
// counts down, the region, and the code's field. Main thread.
#pragma once

#include "app/Classes/Login/Controllers/AccountPage.h"
#include "platform/core/NotificationCenter.h"
#include "ui/controls/TextField.h"

namespace kx {

class PhoneCodePage : public AccountPage {
protected:
    static constexpr int resendSeconds = 60;
    static constexpr int margin = 10;
    static constexpr QColor resendColor = ui::rgb(0x41C1FA);

    /// `counter` holds the seconds left of the countdown. All pages of a class share one, and it runs down
    /// even when they have gone.
    PhoneCodePage(int& counter, QString countryCode)
        : counter_(counter), countryCode_(std::move(countryCode)) {}

    virtual void verifyBtnClicked() = 0;
    virtual void commitBtnClicked() = 0;

    /// Returns where the form begins below it.
    int addHeader(const QString& text);
    /// Returns the place left of the code button, for the number.
    QRect addForm(int top, const QString& waitingTitle);
    void addCommitButton(const QString& title, const QWidget* above);

    /// Says so, and starts the countdown unless this page has one running.
    void codeSent();

    const QString& countryCode() const { return countryCode_; }
    ui::Button* verifyBtn() const { return verifyBtn_; }
    ui::TextField* verifyCodeTF() const { return verifyCodeTF_; }

private:
    int& counter_;
    QString countryCode_;  ///< After a pick, without a plus sign.
    ui::Button* verifyBtn_ = nullptr;
    ui::Button* countryBtn_ = nullptr;
    ui::TextField* verifyCodeTF_ = nullptr;
    platform::Subscription selectedCountry_;
};

}  // namespace kx
