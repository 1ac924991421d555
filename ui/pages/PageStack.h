// Pages on top of each other, of which the last one shows and decides the orientation. Main thread.
//
// The stack changes at once, and the screen follows with a slide. A page's hooks may change the stack again.
#pragma once

#include <vector>

#include "ui/core/Animation.h"
#include "ui/pages/Page.h"

namespace ui {

class PageStack : public Page {
public:
    /// New pages slide in from the right, or from the bottom.
    explicit PageStack(Qt::Orientation slideDirection, QWidget* parent = nullptr);

    const std::vector<Page*>& pages() const { return pages_; }
    Page* topPage() const { return pages_.empty() ? nullptr : pages_.back(); }

    /// Takes ownership of the new pages, and deletes those left out once they are off the screen.
    void setPages(std::vector<Page*> pages, bool animated, std::function<void()> done = {});

    Orientations supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override;

protected:
    virtual void pagesChanged() {}

    void viewDidLoad() override;
    void layoutSubviews() override;
    QList<QPointer<Page>> showingChildren() const override { return {shown_}; }

private:
    void reconcile();
    void beginSlide();
    void endSlide();

    Qt::Orientation slideDirection_;
    std::vector<Page*> pages_;
    QList<QPointer<Page>> removed_;
    std::vector<std::function<void()>> whenSettled_;
    QPointer<Page> shown_;
    QPointer<Page> leaving_;
    View* shield_;  ///< Takes the clicks while pages slide.
    bool goingBack_ = false;
    bool animated_ = false;
    bool reconciling_ = false;
    double progress_ = 1;
    Animation slide_{Animation::Kind::transition};
};

}  // namespace ui
