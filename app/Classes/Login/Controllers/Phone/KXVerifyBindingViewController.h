// Verifies the signed-in user's bound number with a code that is read out in a call. Main thread.
#pragma once

#include "app/Classes/Login/Controllers/Phone/PhoneCodePage.h"

namespace kx {

class KXVerifyBindingViewController : public PhoneCodePage {
public:
    KXVerifyBindingViewController() : PhoneCodePage(secondsLeft_, "+86") {}

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override { checkBindPhone(); }

private:
    void checkBindPhone();
    void verifyBtnClicked() override;
    void commitBtnClicked() override;

    static inline int secondsLeft_ = resendSeconds;
    ui::Label* numberLabel_ = nullptr;
};

}  // namespace kx
