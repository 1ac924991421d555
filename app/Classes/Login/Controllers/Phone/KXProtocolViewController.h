// The user agreement and the privacy policy, from the app's resources. Present it. Main thread.
#pragma once

#include "app/Classes/Login/Controllers/AccountPage.h"

namespace kx {

class KXProtocolViewController : public AccountPage {
protected:
    void viewDidLoad() override;
};

}  // namespace kx
