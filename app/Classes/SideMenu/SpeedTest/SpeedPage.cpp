/*
 * Gives its subclasses a common background, title and way back. A subclass that overrides
 * viewDidLoad() or viewWillAppear() calls the one here first.
 */
#include "app/Classes/SideMenu/SpeedTest/SpeedPage.h"

#include "ui/controls/Button.h"
#include "ui/controls/Label.h"
#include "ui/pages/Navigation.h"
#include "ui/pages/Window.h"

namespace kx {

void SpeedPage::viewDidLoad() {
    setBackgroundColor(ui::rgb(0x314677));
    ui::Button::withPicture(this, "nav_return", [this] { backBtnClick(); })->setGeometry(10, 20, 30, 44);
    (new ui::Label(this, title(), ui::boldFont(18), textColor, Qt::AlignHCenter))
        ->setGeometry(centred(20, 100, 44));
}

void SpeedPage::viewWillAppear() {
    ui::Window::current()->setStatusBarStyle(ui::StatusBarStyle::light);
}

void SpeedPage::backBtnClick() {
    // With only this page on the stack there is nothing to pop to, so the page is dismissed
    // instead.
    if (navigation() && navigation()->pages().size() > 1) {
        navigation()->pop();
    } else {
        dismiss();
    }
}

}  // namespace kx
