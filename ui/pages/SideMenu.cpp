/*
 * Moves a content page over a menu page that stays in place. Taps on the cover, ended drags and
 * showMenu() or hideMenu() all go through slideTo(), which sets open_ to the goal and animates
 * setOffset() towards it. setOffset() keeps content, cover and shadow together and hides the menu
 * at 0.
 */
#include "ui/pages/SideMenu.h"

#include <algorithm>

namespace ui {
namespace {

constexpr int shadowWidth = 14;
/// A drag that is let go counts as far as it would have carried in this time.
constexpr double throwSeconds = 0.2;

}  // namespace

SideMenu::SideMenu(Page* content, Page* menu)
    : content_(content), menu_(menu), shadow_(new View(this)), cover_(new View(this)) {
    menu_->setParent(this);
    shadow_->raise();
    content_->setParent(this);
    cover_->raise();
    shadow_->setInteractive(false);
    shadow_->setGradient({rgb(0x000000, 0), rgb(0x000000, 0.15), rgb(0x000000, 0.45)}, Qt::Horizontal);
    cover_->setObjectName("sideMenuCover");
    onTap(cover_, [this] { hideMenu(); });
    // While the menu is closed only a horizontal movement to the right counts as a drag; once the
    // content is displaced, both directions do.
    onPan(
        this, [this](const Pan& pan) { drag(pan); },
        [this](QPoint moved) { return isHorizontal(moved) && (offset_ > 0 || moved.x() > 0); });
}

void SideMenu::viewDidLoad() {
    SideMenu::layoutSubviews();
    menu_->loadView();
    content_->loadView();
    content_->show();
}

void SideMenu::layoutSubviews() {
    menu_->setGeometry(rect());
    setOffset(open_ ? openOffset() : 0);
}

QList<QPointer<Page>> SideMenu::showingChildren() const {
    return {content_, open_ ? menu_ : nullptr};
}

void SideMenu::setOffset(int offset) {
    offset_ = offset;
    content_->setGeometry(rect().translated(offset, 0));
    cover_->setGeometry(content_->geometry());
    shadow_->setGeometry(offset - shadowWidth, 0, shadowWidth, height());
    cover_->setVisible(offset > 0);
    menu_->setVisible(offset > 0);
}

void SideMenu::slideTo(bool open) {
    open_ = open;
    endEditing(this);
    menu_->beginAppearance(open && isAppearing());
    const auto step = [this, from = offset_](double progress) {
        setOffset(mix(from, open_ ? openOffset() : 0, progress));
    };
    const auto done = [this] {
        menu_->endAppearance();
        if (open_) {
            menuDidShow();
        }
    };
    slide_.start(duration_, step, done, QEasingCurve::OutQuad);
}

void SideMenu::drag(const Pan& pan) {
    switch (pan.phase) {
    case GesturePhase::began:
        // A drag may catch the content in mid-slide, and then goes on from the offset reached.
        slide_.stop();
        offsetAtPanStart_ = offset_;
        break;
    case GesturePhase::changed:
        setOffset(std::clamp(offsetAtPanStart_ + pan.translation.x(), 0, openOffset()));
        break;
    // With a width of 375 and a strip of 90 the middle is 142.5: let go at 100 with a velocity of
    // 300, the content counts as at 160, so the menu opens.
    case GesturePhase::ended: slideTo(offset_ + pan.velocity.x() * throwSeconds > openOffset() / 2.0); break;
    }
}

}  // namespace ui
