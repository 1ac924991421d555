// The app's navigation stack. Its top page decides how the window may turn, whether the user asks or
// DeviceTool does, and whether a tab bar around it shows. Main thread.
#pragma once

#include "ui/pages/Navigation.h"

namespace kx {

class KXNavigationController : public ui::Navigation {
public:
    explicit KXNavigationController(ui::Page* root = nullptr);

    /// Every page but the first hides the bottom bar.
    void push(ui::Page* page, bool animated = true) override;
    void push(ui::Page* page, bool animated, bool hidesBottomBarWhenPushed);

    /// The wish of the top page.
    bool hidesBottomBar() const;

protected:
    void pagesChanged() override;
};

}  // namespace kx
