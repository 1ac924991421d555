// Three pictures of device settings to turn on, each with a way to its settings page. Lay it over a page
// with addChildPage(); it removes itself. Main thread.
#pragma once

#include "app/Classes/Other/Base/KXBaseViewController.h"

namespace ui {
class PageDots;
class ScrollView;
}  // namespace ui

namespace kx {

class KXGuideController : public KXBaseViewController {
public:
    bool shouldAutorotate() const override { return false; }

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;

private:
    void addSteps();
    void addControls();
    void scrollViewDidScroll(const ui::ScrollView& scrollView);
    void iknowBtnClick();
    void toSettingBtnClick();
    void neverTipBtnClick();

    ui::PageDots* pageControl_ = nullptr;
    ui::Button* neverTipBtn_ = nullptr;
};

}  // namespace kx
