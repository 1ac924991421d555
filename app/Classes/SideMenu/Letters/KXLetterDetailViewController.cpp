#include "app/Classes/SideMenu/Letters/KXLetterDetailViewController.h"

#include "app/Classes/SideMenu/Letters/KXReplyViewController.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Network/Api/Endpoints/Records.h"
#include "ui/pages/Navigation.h"

namespace kx {

void KXLetterDetailViewController::viewDidLoad() {
    addBaseNavigation("私信详情");
    contentView_ =
        new KXPrivateLetterDetailView(this, rect().adjusted(0, navigationHeight, 0, 0), isFromRecieveBox_);
    contentView_->delegate = this;
    requestData();
}

void KXLetterDetailViewController::requestData() {
    CommonFunc::showLoadingMessage("正在加载", contentView_);
    ApiCallbacks callbacks{.owner = this};
    callbacks.success = [this](const ApiReply& reply) {
        model_ = fromJson<KXPrivateLetterDetail>(reply.payload());
        if (model_) {
            contentView_->detailViewDataModel(*model_);
        }
        CommonFunc::clearAllMessages(contentView_);
    };
    callbacks.error = [this](const ApiReply&) { loadFailed(); };
    callbacks.failure = [this](const RequestFailure&) { loadFailed(); };
    KXAPITool::getPrivateLetterDetailWithID(ID_, std::move(callbacks));
}

void KXLetterDetailViewController::loadFailed() {
    CommonFunc::clearAllMessages(contentView_);
    CommonFunc::showMessage("请检查网络", this);
}

void KXLetterDetailViewController::detailViewBtnClicked(KXPrivateLetterDetailView*) {
    if (model_) {
        navigation()->push(new KXReplyViewController(*model_));
    }
}

}  // namespace kx
