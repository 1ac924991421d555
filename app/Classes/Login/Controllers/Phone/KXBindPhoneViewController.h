// Binds a mobile number so that rewards can be collected, and closes itself. Main thread.
#pragma once

#include "app/Classes/Login/Controllers/Phone/BindPhonePage.h"

namespace kx {

class KXBindPhoneViewController : public BindPhonePage {
public:
    KXBindPhoneViewController() : BindPhonePage(secondsLeft_) {}

protected:
    void viewDidLoad() override {
        addBaseNavigation("绑定手机");
        addBindForm(addHeader("需要绑定手机才能领取奖励"), "提交");
    }
    void nextStep() override { backBtnClick(); }

private:
    static inline int secondsLeft_ = resendSeconds;
};

}  // namespace kx
