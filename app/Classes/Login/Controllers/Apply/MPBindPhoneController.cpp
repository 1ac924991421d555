/*
 * Puts a bind form for a mobile number in front of the application form; as this is no
 * ApplicationPage, nextStep hands on registerDelegate itself.
 */
#include "app/Classes/Login/Controllers/Apply/MPBindPhoneController.h"

#include "app/Classes/Login/Controllers/Apply/MPRegisterController.h"

namespace kx {

void MPBindPhoneController::viewDidLoad() {
    addBaseNavigation("绑定手机号");
    addBindForm(15, "下一步");
    verifyBtn()->setBackgroundColor(ui::theme::accent);
}

void MPBindPhoneController::nextStep() {
    auto* form = new MPRegisterController;
    form->registerDelegate = registerDelegate;
    navigation()->push(form);
}

}  // namespace kx
