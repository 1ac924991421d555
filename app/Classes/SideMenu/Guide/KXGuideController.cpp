#include "app/Classes/SideMenu/Guide/KXGuideController.h"

#include <array>

#include "app/Common/UI/DeviceAuthTool.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/PageDots.h"
#include "ui/lists/ScrollView.h"
#include "ui/pages/Window.h"

namespace kx {
namespace {

struct Step {
    const char* picture;
    void (*openSetting)();
};

constexpr std::array steps{
    Step{"step_guide01.png", DeviceAuthTool::openAssistiveSetting},
    Step{"step_guide02.png", DeviceAuthTool::openMicPhoneSetting},
    Step{"step_guide03.png", DeviceAuthTool::openNotificationSetting},
};
constexpr int stepCount = steps.size();
constexpr std::chrono::milliseconds fadeOut{500};

}  // namespace

void KXGuideController::viewDidLoad() {
    setBackgroundColor(ui::rgb(0x3B4148));
    addSteps();
    addControls();
}

void KXGuideController::viewWillAppear() {
    ui::Window::current()->setStatusBarStyle(ui::StatusBarStyle::light);
}

void KXGuideController::addSteps() {
    auto* scrollView = new ui::ScrollView(this);
    scrollView->resize(size());
    scrollView->setContentSize({stepCount * width(), height()});
    scrollView->setPagingEnabled(true);
    scrollView->setIndicatorEnabled(false);
    scrollView->onScroll = [this, scrollView] { scrollViewDidScroll(*scrollView); };
    for (int index = 0; index < stepCount; ++index) {
        auto* picture = new ui::ImageView(scrollView->content(), steps[index].picture);
        picture->move(index * width() + (width() - picture->width()) / 2, 55);
    }
}

void KXGuideController::addControls() {
    const int middle = width() / 2;
    auto* okBtn = ui::Button::withPicture(this, "btn_ok.png", [this] { iknowBtnClick(); });
    okBtn->move((middle - okBtn->width()) / 2, height() - okBtn->height() - 30);
    auto* settingBtn = ui::Button::withPicture(this, "btn_setting.png", [this] { toSettingBtnClick(); });
    settingBtn->setGeometry(okBtn->geometry().translated(middle, 0));

    pageControl_ = new ui::PageDots(this, Qt::white, ui::rgb(0xFFFFFF, 0.3));
    pageControl_->setGeometry(middle - 50, okBtn->y() - 30, 100, 20);
    pageControl_->setPage(0, stepCount);

    neverTipBtn_ = new ui::Button(this, "不要再提醒我啦", ui::boldFont(14), Qt::white);
    neverTipBtn_->setPicture("unchecked.png");
    neverTipBtn_->setPicture("checked.png", ui::Button::State::selected);
    neverTipBtn_->setPicturePlacement(Qt::LeftEdge, 10);
    neverTipBtn_->setGeometry(middle - 80, pageControl_->y() - 50, 160, 40);
    neverTipBtn_->onClick = [this] { neverTipBtnClick(); };
}

void KXGuideController::scrollViewDidScroll(const ui::ScrollView& scrollView) {
    pageControl_->setPage(scrollView.currentPage(), stepCount);
}

void KXGuideController::iknowBtnClick() {
    ui::animateOpacity(this, 0, fadeOut, [this] { remove(); });
}

void KXGuideController::toSettingBtnClick() {
    steps.at(pageControl_->currentPage()).openSetting();
}

void KXGuideController::neverTipBtnClick() {
    neverTipBtn_->setSelected(!neverTipBtn_->isSelected());
}

}  // namespace kx
