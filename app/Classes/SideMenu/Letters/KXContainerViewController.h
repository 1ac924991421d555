// The private letters: a switch between inbox and outbox, and the way to a new letter. Main thread.
#pragma once

#include "app/Classes/SideMenu/LightPage.h"
#include "platform/core/NotificationCenter.h"

namespace kx {

class MailboxController;

class KXContainerViewController : public LightPage {
public:
    /// Null until a user has signed in.
    MailboxController* recieveVC() const { return recieveVC_; }
    MailboxController* sendVC() const { return sendVC_; }

    void hideNeedLogin() override;

protected:
    void viewDidLoad() override;

private:
    void checkUserLogin();
    void setupUI();
    void addTopbar();
    void configChildVC();
    void segmentClicked(int index);

    MailboxController* recieveVC_ = nullptr;
    MailboxController* sendVC_ = nullptr;
    platform::Subscription signedIn_;
};

}  // namespace kx
