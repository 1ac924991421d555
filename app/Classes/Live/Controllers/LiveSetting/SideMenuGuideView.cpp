/*
 * Dims the whole page behind a centred tip, and the first tap or drag runs the completion and
 * removes the view.
 */
#include "app/Classes/Live/Controllers/LiveSetting/SideMenuGuideView.h"

#include "ui/controls/ImageView.h"
#include "ui/core/Calls.h"
#include "ui/core/Gestures.h"
#include "ui/core/Theme.h"

namespace kx {

SideMenuGuideView::SideMenuGuideView(QWidget* page) : View(page, ui::rgb(0x000000, 0.5)) {
    setGeometry(page->rect());
    auto* tipView = new ui::ImageView(this, "ic_sidemenu_tip.png");
    tipView->setCenter(rect().center());
    ui::onTap(this, [this] { tapHide(); });
    ui::onPan(this, [this](const ui::Pan&) { tapHide(); });
}

void SideMenuGuideView::tapHide() {
    // Emptied before the call, so further drag events cannot run it twice.
    ui::call(std::exchange(complete, {}));
    remove();
}

}  // namespace kx
