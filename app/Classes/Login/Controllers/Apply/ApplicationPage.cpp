/*
 * Does the work that the application's pages share: it passes the delegate along, sends the
 * entered data for review by hand, and closes the flow. The delegate travels from page to page
 * through pushStep, so that finishFlow on the last one can still reach it.
 */
#include "app/Classes/Login/Controllers/Apply/ApplicationPage.h"

#include "app/Classes/Login/Controllers/Apply/MPReviewController.h"
#include "app/Common/UI/CommonFunc.h"

namespace kx {

KXAPITool::HostApplication ApplicationPage::applicationOf(const MPRegisterModel& model) {
    return {.realName = model.username,
            .gender = model.gender,
            .qq = model.qq,
            .gameId = model.gameId,
            .idCard = model.IDNo,
            .broadband = model.isForeign ? 1 : 0,
            .idCardFront = model.idcardFront,
            .idCardBack = model.idcardBack,
            .idCardHold = model.idcardHold};
}

void ApplicationPage::pushStep(ApplicationPage* page) {
    page->registerDelegate = registerDelegate;
    navigation()->push(page);
}

void ApplicationPage::submitForManualReview(const MPRegisterModel& model, const QString& waitingText) {
    CommonFunc::showLoadingMessage(waitingText, this);
    ApiCallbacks callbacks{.owner = this};
    callbacks.success = [this](const ApiReply&) {
        CommonFunc::clearAllMessages(this);
        pushStep(new MPReviewController);
    };
    callbacks.error = [this](const ApiReply& reply) {
        const QString message = reply.message();
        // The code stands directly in front of the text: code 7 without a message gives "7数据有误~".
        complain(safeStringValueForKey(reply.envelope, "code") + (message.isEmpty() ? "数据有误~" : message));
    };
    callbacks.failure = [this](const RequestFailure&) { complain("提交失败~请检查网络"); };
    KXAPITool::applyUserInfoRealName(applicationOf(model), std::move(callbacks));
}

void ApplicationPage::finishFlow() {
    // The lambda holds a copy of the delegate and not `this`, because the closing may destroy the
    // page. The check runs after the closing, when the receiver may have gone too.
    dismiss(true, [receiver = registerDelegate] {
        if (receiver) {
            receiver->mpRegisterFinishClick();
        }
    });
}

void ApplicationPage::complain(const QString& text) {
    CommonFunc::clearAllMessages(this);
    CommonFunc::showTip(text, this);
}

}  // namespace kx
