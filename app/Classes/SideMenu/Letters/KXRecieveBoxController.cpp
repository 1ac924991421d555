#include "app/Classes/SideMenu/Letters/KXRecieveBoxController.h"

#include "app/Common/Log/Logger.h"
#include "app/Network/Api/Endpoints/Records.h"
#include "ui/lists/LoadMoreFooter.h"

namespace kx {
namespace {

constexpr qint64 refuseType = 1;
constexpr qint64 acceptType = 2;

}  // namespace

void KXRecieveBoxController::requestPage(qint64 page, ApiCallbacks callbacks) {
    KXAPITool::recieveLetterBoxWithPageNum(page, std::move(callbacks));
}

std::vector<ui::SwipeAction> KXRecieveBoxController::actionsFor(const KXPrivateLetter& letter) {
    const auto toggle = [this, uid = letter.uid, refuse = !letter.refuse] { refuseSender(uid, refuse); };
    return {deleteAction(letter, ui::rgb(0xEB7A77)),
            letter.refuse ? ui::SwipeAction{"接收", ui::theme::accent, toggle}
                          : ui::SwipeAction{"拒收", ui::rgb(0xE15F5C), toggle}};
}

void KXRecieveBoxController::refuseSender(qint64 uid, bool refuse) {
    markSender(uid, refuse);
    myTableView_->loadMoreFooter()->hide();
    ApiCallbacks callbacks = undoing([this, uid, refuse] { markSender(uid, !refuse); });
    callbacks.success = [](const ApiReply&) { logLine("拒收成功===================="); };
    KXAPITool::setPrivateLetterRefuseType(refuse ? refuseType : acceptType, uid, std::move(callbacks));
}

void KXRecieveBoxController::markSender(qint64 uid, bool refuse) {
    for (KXPrivateLetter& letter : dataArr_) {
        if (letter.uid == uid) {
            letter.refuse = refuse;
        }
    }
    myTableView_->reloadData();
}

}  // namespace kx
