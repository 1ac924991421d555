// Pages behind a translucent bar of their titles. The selected one decides how the window may turn.
// Main thread.
#pragma once

#include <vector>

#include "ui/pages/Page.h"

namespace ui {
class SegmentedControl;
}

namespace kx {

class KXTabBarController : public ui::Page {
public:
    /// Takes ownership of the pages, of which there is at least one.
    explicit KXTabBarController(std::vector<ui::Page*> pages);

    void setSelectedIndex(int index);

    /// Hides the bar while the selected page is a stack whose top page wants that.
    void updateTabBar();

    ui::Orientations supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return selected_->shouldAutorotate(); }

protected:
    void viewDidLoad() override;
    void layoutSubviews() override;
    QList<QPointer<ui::Page>> showingChildren() const override { return {selected_}; }

private:
    void showSelectedPage();

    std::vector<ui::Page*> pages_;
    ui::Page* selected_;
    ui::SegmentedControl* tabBar_;
};

}  // namespace kx
