/*
 * Ties a row of tabs to a paging scroll view. A tab click goes through setCurrentIndex() and a
 * swipe through onScrollEnd, and both end in select(), which settles the current page and who is
 * appearing. scrolled() follows the offset in between, moves the indicator and makes pages as they
 * come into view.
 */
#include "ui/pages/Pager.h"

#include <algorithm>

#include "ui/controls/Button.h"
#include "ui/core/Calls.h"
#include "ui/lists/ScrollView.h"

namespace ui {
namespace {

constexpr QSize indicatorSize{28, 3};

}  // namespace

Pager::Pager(const QStringList& titles, MakePage makePage, const PagerStyle& style)
    : makePage_(std::move(makePage)),
      style_(style),
      pages_(titles.size()),
      indicator_(new View(this, style.indicatorColor)),
      scroll_(new ScrollView(this)) {
    for (int index = 0; index < titles.size(); ++index) {
        auto* tab = new Button(this, titles[index], style.font, style.titleColor);
        tab->setTitleColor(style.selectedTitleColor, Button::State::selected);
        tab->onClick = [this, index] { setCurrentIndex(index, style_.swipes); };
        tabs_.push_back(tab);
    }
    indicator_->setCornerRadius(indicatorSize.height());
    scroll_->setPagingEnabled(true);
    scroll_->setScrollEnabled(style.swipes);
    scroll_->onScroll = [this] { scrolled(); };
    scroll_->onScrollEnd = [this] { select(scroll_->currentPage()); };
}

void Pager::viewDidLoad() {
    // The frames must be right before select() makes the first page, which builds itself to its
    // size.
    Pager::layoutSubviews();
    select(current_);
}

void Pager::setCurrentIndex(int index, bool animated) {
    // Only noted for now; viewDidLoad() selects it, without calling onChange.
    if (!isViewLoaded()) {
        current_ = index;
        return;
    }
    select(index);
    scroll_->setContentOffset(frameOf(index).topLeft(), animated);
}

QRect Pager::frameOf(int index) const {
    return scroll_->rect().translated(index * width(), 0);
}

Page* Pager::loadPage(int index) {
    // A reference into pages_, whose length never changes, so it stays valid while makePage_ runs.
    Page*& page = pages_.at(index);
    if (!page) {
        page = makePage_(index);
        page->setParent(scroll_->content());
        page->setGeometry(frameOf(index));
        page->loadView();
        page->show();
    }
    return page;
}

void Pager::select(int index) {
    // Set first, because showingChildren() goes by it when a hook asks. Selecting the same index
    // again tells no page to leave and does not call onChange.
    const int before = std::exchange(current_, index);
    for (int i = 0; i < count(); ++i) {
        tabs_[i]->setSelected(i == index);
    }
    if (before != index && pages_[before]) {
        pages_[before]->setAppearance(false);
    }
    shareAppearance(loadPage(index));
    if (before != index) {
        call(onChange, index);
    }
}

void Pager::scrolled() {
    // Clamped, so that an overscroll at either end asks for no page outside the list.
    const int x = std::clamp(scroll_->contentOffset().x(), 0, (count() - 1) * width());
    indicator_->setCenter({(x + width() / 2) / count(), style_.tabHeight - indicatorSize.height()});
    if (width() > 0) {
        // The pages at the left and right edges: with a width of 300, an offset of 450 needs pages
        // 1 and 749 / 300 = 2, while 300 needs only page 1.
        loadPage(x / width());
        loadPage((x + width() - 1) / width());
    }
}

void Pager::layoutSubviews() {
    indicator_->resize(indicatorSize);
    scroll_->setGeometry(rect().adjusted(0, style_.tabHeight, 0, 0));
    scroll_->setContentSize({count() * width(), scroll_->height()});
    for (int i = 0; i < count(); ++i) {
        tabs_[i]->setGeometry(width() * i / count(), 0, width() / count(), style_.tabHeight);
        if (pages_[i]) {
            pages_[i]->setGeometry(frameOf(i));
        }
    }
    // Page positions are multiples of the width, so after a resize the old offset could lie
    // between two pages.
    scroll_->setContentOffset(frameOf(current_).topLeft());
    scrolled();
}

}  // namespace ui
