#include "app/Classes/SideMenu/Letters/KXSendBoxViewController.h"

#include "app/Common/UI/CommonFunc.h"
#include "app/Network/Api/Endpoints/Records.h"

namespace kx {

void KXSendBoxViewController::viewDidLoad() {
    setBackgroundColor(Qt::white);
    MailboxController::viewDidLoad();
    letterSent_ = platform::notificationCenter().observe(sendMessageSucceed,
                                                         [this](const std::any&) { refreshData(); });
}

void KXSendBoxViewController::requestPage(qint64 page, ApiCallbacks callbacks) {
    KXAPITool::sendLetterBoxWithPageNum(page, std::move(callbacks));
}

std::vector<ui::SwipeAction> KXSendBoxViewController::actionsFor(const KXPrivateLetter& letter) {
    return {deleteAction(letter, Qt::red)};
}

void KXSendBoxViewController::willOpen(const KXPrivateLetter& letter) {
    ApiCallbacks callbacks{.owner = this};
    callbacks.failure = [this](const RequestFailure&) { CommonFunc::showMessage("请检查网络", this); };
    KXAPITool::setPrivateLetterReadTypeWithletterBoxType(static_cast<qint64>(Box::outbox), letter.ID,
                                                         std::move(callbacks));
}

}  // namespace kx
