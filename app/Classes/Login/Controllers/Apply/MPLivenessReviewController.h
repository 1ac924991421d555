// Runs the automatic review of an application and shows how it ended. After a failure the user may start
// again, or ask for a review by hand. Main thread.
#pragma once

#include "app/Classes/Login/Controllers/Apply/ApplicationPage.h"
#include "ui/controls/ImageView.h"

namespace kx {

class MPLivenessReviewController : public ApplicationPage {
public:
    explicit MPLivenessReviewController(MPRegisterModel model) : registerModel_(std::move(model)) {}

protected:
    void viewDidLoad() override;
    void viewWillDisappear() override;

private:
    enum class State { reviewing = 0, approved = 1, failed = 2 };

    void addResultViews();
    void updateReviewState(State state);
    void startAgain();

    const MPRegisterModel registerModel_;
    ui::ImageView* reviewResultIcon_ = nullptr;
    ui::Label* reviewResultLabel_ = nullptr;
    ui::Button* sureBtn_ = nullptr;
    ui::Button* retryBtn_ = nullptr;
    ui::Button* goManalBtn_ = nullptr;
};

}  // namespace kx
