// Opens in place of a page that is not written yet. Delete it together with its last use. Main thread.
#pragma once

#include "app/Classes/Other/Base/KXBaseViewController.h"
#include "ui/pages/Window.h"

namespace kx {

class PendingPage : public KXBaseViewController {
public:
    explicit PendingPage(const QString& title) { setTitle(title); }

protected:
    void viewDidLoad() override {
        addBaseNavigation(title());
        showNormalNone("ic_empty_searchresult", "暂未开放");
    }
    void viewWillAppear() override { ui::Window::current()->setStatusBarStyle(ui::StatusBarStyle::dark); }
};

}  // namespace kx
