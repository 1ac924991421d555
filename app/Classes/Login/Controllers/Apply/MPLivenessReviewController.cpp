/*
 * Shows one of three states of a face review and offers the buttons that fit it. viewDidLoad
 * builds the views first, since updateReviewState uses them, and then hands the application to a
 * FaceReview, whose callback brings the final state. Approval leads on to finishFlow, failure to a
 * fresh form or to the review by hand.
 */
#include "app/Classes/Login/Controllers/Apply/MPLivenessReviewController.h"

#include <array>

#include "app/Classes/Login/Controllers/Apply/FaceReview.h"
#include "app/Classes/Login/Controllers/Apply/MPRegisterController.h"
#include "app/Classes/Other/Base/KXNavigationController.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Common/UI/ViewGeometry.h"
#include "app/Common/UI/WidgetExtensions.h"
#include "ui/core/Calls.h"

namespace kx {

void MPLivenessReviewController::viewDidLoad() {
    addResultViews();
    addBaseNavigation("验证结果");
    // Without liveness data nothing is sent: the page goes straight to the failed state, where the
    // review by hand is still on offer.
    if (registerModel_.verifyData.isEmpty()) {
        return updateReviewState(State::failed);
    }
    updateReviewState(State::reviewing);
    const auto finished = [this](bool isApproved) {
        updateReviewState(isApproved ? State::approved : State::failed);
    };
    // The page keeps no pointer to the review, which may outlive it; ui::guarded keeps the
    // callback from touching a page that has gone.
    std::make_shared<FaceReview>(ui::guarded(this, finished))
        ->start(applicationOf(registerModel_), registerModel_.verifyData);
}

void MPLivenessReviewController::viewWillDisappear() {
    CommonFunc::clearAllMessages(this);
}

void MPLivenessReviewController::addResultViews() {
    constexpr int buttonHeight = 44;
    constexpr int halfWidth = 130;
    constexpr int halfGap = 22;
    const int centre = width() / 2;

    reviewResultIcon_ = new ui::ImageView(this, "ic_verify_success");
    reviewResultIcon_->move(centre - reviewResultIcon_->width() / 2, 124);
    reviewResultLabel_ = labelWithText(this, {}, 18, ui::rgb(0xA5A7AA), Qt::AlignHCenter);
    reviewResultLabel_->setGeometry(30, bottom(reviewResultIcon_) + 50, width() - 60, 28);

    const auto addButton = [this](const QString& title, int left, int buttonWidth,
                                  std::function<void()> action) {
        ui::Button* button =
            addFilledButton(this, title, {left, bottom(reviewResultLabel_) + 35, buttonWidth, buttonHeight},
                            std::move(action));
        button->setCornerRadius(buttonHeight / 2.0);
        return button;
    };
    // The single button and the pair overlap, so they must not be visible together: with a centre
    // of 187 it spans 93 to 281, they 35 to 165 and 209 to 339.
    sureBtn_ = addButton("完成", centre - 94, 188, [this] { finishFlow(); });
    retryBtn_ = addButton("重新验证", centre - halfGap - halfWidth, halfWidth, [this] { startAgain(); });
    goManalBtn_ = addButton("人工审核", centre + halfGap, halfWidth,
                            [this] { submitForManualReview(registerModel_, "正在提交人工审核中"); });
    retryBtn_->setFont(ui::font(15));
    goManalBtn_->setFont(ui::font(15));
}

void MPLivenessReviewController::updateReviewState(State state) {
    // The State value is the index, so the texts must keep the enum's order.
    constexpr std::array texts{"正在审核中", "恭喜您已经成为一个主播", "很抱歉！验证失败，请重新验证"};
    reviewResultLabel_->setText(texts[static_cast<int>(state)]);
    reviewResultIcon_->setPicture(state == State::failed ? "ic_verify_failed" : "ic_verify_success");
    sureBtn_->setVisible(state == State::approved);
    retryBtn_->setVisible(state == State::failed);
    goManalBtn_->setVisible(state == State::failed);
    if (state == State::reviewing) {
        CommonFunc::showLoadingMessage("正在审核中\n大概需要10~30s", this);
    } else {
        CommonFunc::clearAllMessages(this);
    }
}

void MPLivenessReviewController::startAgain() {
    // The new form opens from whichever page is in front after the closing, and gets no data from
    // this one. The lambda captures nothing, as this page may be gone by then.
    dismiss(true, [] {
        if (ui::Page* front = CommonFunc::getCurrentViewController()) {
            front->present(new KXNavigationController(new MPRegisterController));
        }
    });
}

}  // namespace kx
