// A page of the application to become a host, from the form on. Main thread.
#pragma once

#include "app/Classes/Login/Controllers/AccountPage.h"
#include "app/Classes/Login/Controllers/Apply/MPRegisterModel.h"
#include "app/Classes/Login/Controllers/Apply/MPRegisterProtocol.h"
#include "app/Network/Api/Endpoints/Profile.h"

namespace kx {

class ApplicationPage : public AccountPage {
public:
    ui::WeakDelegate<MPRegisterProtocol> registerDelegate;

protected:
    static KXAPITool::HostApplication applicationOf(const MPRegisterModel& model);

    /// Hands the delegate on to `page`, and pushes it.
    void pushStep(ApplicationPage* page);
    /// Sends the application for review by hand, and goes on to the waiting page if it is accepted.
    void submitForManualReview(const MPRegisterModel& model, const QString& waitingText);
    /// Closes all the application's pages, and then tells the delegate.
    void finishFlow();
    /// Ends the loading and shows a toast.
    void complain(const QString& text);
};

}  // namespace kx
