#include "app/Classes/SideMenu/Letters/KXContainerViewController.h"

#include "app/Classes/SideMenu/Letters/KXRecieveBoxController.h"
#include "app/Classes/SideMenu/Letters/KXSendBoxViewController.h"
#include "app/Classes/SideMenu/Letters/KXWriteLetterViewController.h"
#include "app/Datas/KXGlobalObject.h"
#include "ui/controls/Button.h"
#include "ui/controls/SegmentedControl.h"
#include "ui/pages/Navigation.h"

namespace kx {

void KXContainerViewController::viewDidLoad() {
    setBackgroundColor(ui::rgb(0xF8F8F8));
    addBaseNavigation("私信");
    checkUserLogin();
    signedIn_ = platform::notificationCenter().observe(KX_NOTIFICATION_USER_SIGN_IN,
                                                       [this](const std::any&) { hideNeedLogin(); });
}

void KXContainerViewController::checkUserLogin() {
    if (KXGlobalObject::sharedKXGlobalObject().isLogin) {
        setupUI();
    } else {
        showNeedLogin();
    }
}

void KXContainerViewController::hideNeedLogin() {
    LightPage::hideNeedLogin();
    if (!recieveVC_) {
        setupUI();
    }
}

void KXContainerViewController::setupUI() {
    setRightBarButton(ui::Button::withPicture(
        navBgView(), "ic_write", [this] { navigation()->push(new KXWriteLetterViewController); }));
    addTopbar();
    configChildVC();
}

void KXContainerViewController::addTopbar() {
    auto* segment = new ui::SegmentedControl(this, {"收件箱", "发件箱"}, ui::font(15));
    const int segmentWidth = qRound(width() * 0.85);
    segment->setGeometry((width() - segmentWidth) / 2, 79, segmentWidth, 30);
    segment->onChange = [this](int index) { segmentClicked(index); };
}

void KXContainerViewController::configChildVC() {
    auto* container = new ui::View(this);
    container->setGeometry(rect());
    container->stackUnder(navBgView());
    recieveVC_ = new KXRecieveBoxController;
    sendVC_ = new KXSendBoxViewController;
    addChildPage(sendVC_, rect(), container);
    addChildPage(recieveVC_, rect(), container);
}

void KXContainerViewController::segmentClicked(int index) {
    (index == 0 ? recieveVC_ : sendVC_)->raise();
}

}  // namespace kx
