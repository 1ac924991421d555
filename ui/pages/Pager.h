// Pages side by side under a row of equally wide tabs. Each page is made when it is first shown, and kept.
// Add it with Page::addChildPage(). Main thread.
#pragma once

#include <vector>

#include "ui/pages/Page.h"

namespace ui {

class Button;
class ScrollView;

struct PagerStyle {
    int tabHeight = 40;
    QFont font = ui::font(15);
    QColor titleColor = theme::text;
    QColor selectedTitleColor = theme::accent;
    QColor indicatorColor = theme::accent;
    bool swipes = true;  ///< Otherwise only the tabs change the page.
};

class Pager : public Page {
public:
    using MakePage = std::function<Page*(int index)>;

    Pager(const QStringList& titles, MakePage makePage, const PagerStyle& style = {});

    std::function<void(int index)> onChange;

    int currentIndex() const { return current_; }
    void setCurrentIndex(int index, bool animated = false);

protected:
    void viewDidLoad() override;
    void layoutSubviews() override;
    QList<QPointer<Page>> showingChildren() const override { return {pages_.at(current_)}; }

private:
    int count() const { return static_cast<int>(tabs_.size()); }
    QRect frameOf(int index) const;
    Page* loadPage(int index);
    void select(int index);
    void scrolled();

    MakePage makePage_;
    PagerStyle style_;
    std::vector<Button*> tabs_;
    std::vector<Page*> pages_;
    View* indicator_;
    ScrollView* scroll_;
    int current_ = 0;
};

}  // namespace ui
