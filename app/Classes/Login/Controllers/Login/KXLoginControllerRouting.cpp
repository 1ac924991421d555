// Where a signed-in user goes: to the host's home, to a notice, or into the application.

#include "app/Classes/Login/Controllers/Apply/MPBindPhoneController.h"
#include "app/Classes/Login/Controllers/Apply/MPRegisterController.h"
#include "app/Classes/Login/Controllers/Login/KXLoginController.h"
#include "app/Classes/Other/Base/KXNavigationController.h"
#include "app/Classes/Other/SideMenuController.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Datas/KXGlobalObject.h"
#include "app/Network/Api/Endpoints/Profile.h"
#include "ui/core/Calls.h"
#include "ui/overlays/Alert.h"

namespace kx {
namespace {

constexpr qint64 neverAppliedCode = -1005;

ui::Page* firstApplicationPage(const KXUser& user) {
    if (!user.isBindMobile()) {
        return new MPBindPhoneController;
    }
    return new MPRegisterController;
}

}  // namespace

void KXLoginController::loginFinished() {
    if (const auto& global = KXGlobalObject::sharedKXGlobalObject(); global.isLogin) {
        checkIsAnchor(global.user());
    }
}

void KXLoginController::checkIsAnchor(const std::shared_ptr<KXUser>& user) {
    if (!user->isAnchor || !user->isTryLive()) {
        goControllerWithApplyStatus(user->isAnchor ? ApplyStatus::approved : ApplyStatus::neverApplied);
        return;
    }
    ApiCallbacks callbacks{.owner = this};
    callbacks.success = [this, user](const ApiReply& reply) {
        user->setApplyStauts(ApplyStatus{safeIntegerValueForKey(reply.data(), "status")});
        KXGlobalObject::saveData();
        goControllerWithApplyStatus(user->applyStauts());
    };
    callbacks.error = [this, user](const ApiReply& reply) {
        if (reply.code() == neverAppliedCode) {
            user->setApplyStauts(ApplyStatus::neverApplied);
            goControllerWithApplyStatus(ApplyStatus::neverApplied);
        }
    };
    KXAPITool::updateApplyStatus(std::move(callbacks));
    CommonFunc::clearAllMessages(this);
}

void KXLoginController::goControllerWithApplyStatus(ApplyStatus status) {
    CommonFunc::clearAllMessages(this);
    switch (status) {
    case ApplyStatus::neverApplied:
        return goApplyController("\n您还未申请成为Varnix主播\n点击申请开启直播之旅");
    case ApplyStatus::underReview: return CommonFunc::showAlert("正在审核中");
    case ApplyStatus::approved:
    case ApplyStatus::alsoApproved: return goAnchorController();
    case ApplyStatus::rejected: return goApplyController("您的信息申请未通过，请重新填写资料");
    }
    // A status that this build does not know would otherwise leave the tap on "登录" without any answer.
    CommonFunc::showAlert("申请状态未知，请稍后重试");
}

void KXLoginController::goAnchorController() {
    // A sign-in by hand can overtake the refresh of the stored one; the second to finish finds the home open.
    if (navigation()->topPage() == this) {
        navigation()->push(new SideMenuController);
    }
}

void KXLoginController::goApplyController(const QString& prompt) {
    const auto chosen = [this](int index) {
        if (index == 1) {
            const KXUser& user = *KXGlobalObject::sharedKXGlobalObject().user();
            present(new KXNavigationController(firstApplicationPage(user)));
        }
    };
    ui::Alert::open("提示", prompt, {{"取消"}, {"申请主播", ui::Choice::Role::highlighted}},
                    ui::guarded(this, chosen));
}

}  // namespace kx
