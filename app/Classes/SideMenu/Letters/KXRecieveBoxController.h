// The inbox, where a sender's further letters can also be refused or accepted. Main thread.
#pragma once

#include "app/Classes/SideMenu/Letters/MailboxController.h"

namespace kx {

class KXRecieveBoxController : public MailboxController {
public:
    KXRecieveBoxController() : MailboxController(Box::inbox) {}

protected:
    void requestPage(qint64 page, ApiCallbacks callbacks) override;
    std::vector<ui::SwipeAction> actionsFor(const KXPrivateLetter& letter) override;

private:
    void refuseSender(qint64 uid, bool refuse);
    void markSender(qint64 uid, bool refuse);
};

}  // namespace kx
