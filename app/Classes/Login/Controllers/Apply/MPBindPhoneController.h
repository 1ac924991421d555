// The first step of the application for a user who has no mobile number yet. Main thread.
#pragma once

#include "app/Classes/Login/Controllers/Apply/MPRegisterProtocol.h"
#include "app/Classes/Login/Controllers/Phone/BindPhonePage.h"

namespace kx {

class MPBindPhoneController : public BindPhonePage {
public:
    MPBindPhoneController() : BindPhonePage(secondsLeft_) {}

    ui::WeakDelegate<MPRegisterProtocol> registerDelegate;

protected:
    void viewDidLoad() override;
    void nextStep() override;

private:
    static inline int secondsLeft_ = resendSeconds;
};

}  // namespace kx
