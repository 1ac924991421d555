// The outbox, which reloads whenever a letter has been sent. Main thread.
#pragma once

#include "app/Classes/SideMenu/Letters/MailboxController.h"
#include "platform/core/NotificationCenter.h"

namespace kx {

class KXSendBoxViewController : public MailboxController {
public:
    KXSendBoxViewController() : MailboxController(Box::outbox) {}

protected:
    void viewDidLoad() override;
    void requestPage(qint64 page, ApiCallbacks callbacks) override;
    std::vector<ui::SwipeAction> actionsFor(const KXPrivateLetter& letter) override;
    void willOpen(const KXPrivateLetter& letter) override;

private:
    platform::Subscription letterSent_;
};

}  // namespace kx
