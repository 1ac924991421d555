// Binds a mobile number to the signed-in user with an SMS code. Main thread.
#pragma once

#include "app/Classes/Login/Controllers/Phone/PhoneCodePage.h"

namespace kx {

class BindPhonePage : public PhoneCodePage {
protected:
    explicit BindPhonePage(int& counter) : PhoneCodePage(counter, "86") {}

    void addBindForm(int top, const QString& commitTitle);
    /// A second after the number has been bound and the profile refreshed.
    virtual void nextStep() = 0;

private:
    void verifyBtnClicked() override;
    void commitBtnClicked() override;
    void bound();

    ui::TextField* phoneNumTF_ = nullptr;
};

}  // namespace kx
