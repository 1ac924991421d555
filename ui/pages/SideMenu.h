// A content page that slides to the right, or is dragged there, to uncover a menu page. Main thread.
//
// A page inside finds it with enclosing<SideMenu>(this). The menu is loaded before the content.
#pragma once

#include "ui/core/Animation.h"
#include "ui/core/Gestures.h"
#include "ui/pages/Page.h"

namespace ui {

class SideMenu : public Page {
public:
    /// Takes ownership of both pages.
    SideMenu(Page* content, Page* menu);

    void setAnimationDuration(platform::Duration duration) { duration_ = duration; }
    /// How much of the content stays in sight beside the open menu. A tap on it closes the menu.
    void setContentStrip(int width) { contentStrip_ = width; }

    void showMenu() { slideTo(true); }
    void hideMenu() { slideTo(false); }
    bool isMenuShown() const { return open_; }

protected:
    virtual void menuDidShow() {}

    void viewDidLoad() override;
    void layoutSubviews() override;
    QList<QPointer<Page>> showingChildren() const override;

private:
    int openOffset() const { return width() - contentStrip_; }
    void setOffset(int offset);
    void slideTo(bool open);
    void drag(const Pan& pan);

    Page* content_;
    Page* menu_;
    View* shadow_;
    View* cover_;  ///< Over the content while the menu is open.
    platform::Duration duration_ = std::chrono::milliseconds(250);
    int contentStrip_ = 90;
    int offset_ = 0;
    int offsetAtPanStart_ = 0;
    bool open_ = false;
    Animation slide_{Animation::Kind::transition};
};

}  // namespace ui
