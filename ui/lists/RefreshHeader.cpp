/*
 * Shows how far a list is pulled beyond its top and starts a refresh when it is let go far enough.
 * The list calls follow() as it scrolls and letGo() when a drag ends; refreshing holds extra top
 * inset open for the header until endRefreshing().
 */
#include "ui/lists/RefreshHeader.h"

#include "ui/controls/ActivityIndicator.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/Label.h"
#include "ui/core/Calls.h"
#include "ui/lists/ScrollView.h"

namespace ui {
namespace {

constexpr int headerHeight = 54;

}  // namespace

RefreshHeader::RefreshHeader(std::function<void()> refresh)
    : refresh_(std::move(refresh)),
      arrow_(new ImageView(this, "ui_pull")),
      wheel_(new ActivityIndicator(this)),
      label_(new Label(this, {}, ui::font(13), theme::secondaryText)) {}

void RefreshHeader::attach(ScrollView* list) {
    list_ = list;
    setParent(list);
    follow();
}

// While refreshing, the inset already contains the header, so its height is added back. At rest
// the result is then 54, and the header stays visible.
int RefreshHeader::pulledDistance() const {
    return -list_->contentOffset().y() - list_->contentInset().top() + (refreshing_ ? headerHeight : 0);
}

void RefreshHeader::follow() {
    const bool isArmed = pulledDistance() >= headerHeight;
    // The header is a child of the list and not of its content, so it has to be moved along by
    // hand.
    setGeometry(0, -list_->contentOffset().y() - headerHeight, list_->width(), headerHeight);
    setVisible(pulledDistance() > 0);
    const QPoint symbol(width() / 2 - 46, headerHeight / 2);
    arrow_->setPicture(isArmed ? "ui_release" : "ui_pull");
    arrow_->setCenter(symbol);
    arrow_->setVisible(!refreshing_);
    wheel_->setCenter(symbol);
    wheel_->setVisible(refreshing_);
    label_->setText(refreshing_ ? "正在刷新…" : isArmed ? "松开立即刷新" : "下拉可以刷新");
    label_->setGeometry(symbol.x() + 20, 0, width() / 2, headerHeight);
}

void RefreshHeader::letGo() {
    if (pulledDistance() >= headerHeight) {
        beginRefreshing();
    }
}

void RefreshHeader::beginRefreshing() {
    if (!refreshing_) {
        setRefreshing(true);
        // The inset has grown by now, so the top of the range includes the header.
        list_->setContentOffset(list_->offsetRange().topLeft(), list_->isVisible());
        post(this, refresh_);
    }
}

void RefreshHeader::endRefreshing() {
    if (refreshing_) {
        setRefreshing(false);
    }
}

void RefreshHeader::setRefreshing(bool refreshing) {
    refreshing_ = refreshing;
    list_->setContentInset(list_->contentInset() +
                           QMargins(0, refreshing ? headerHeight : -headerHeight, 0, 0));
    follow();
}

}  // namespace ui
