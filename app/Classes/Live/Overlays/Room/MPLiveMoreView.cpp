#include "app/Classes/Live/Overlays/Room/MPLiveMoreView.h"

#include <algorithm>
#include <array>

#include "app/Classes/Live/Overlays/OverlayStyle.h"
#include "app/Classes/Live/Overlays/Room/MPLiveMoreItemCell.h"
#include "ui/core/Layer.h"
#include "ui/lists/ScrollView.h"
#include "ui/overlays/Popup.h"

namespace kx {
namespace {

struct Item {
    LiveMoreItem index;
    const char* title;
    const char* icon;
};

constexpr std::array<Item, 6> itemList{{{LiveMoreItem::rotate, "翻转", "ic_live_more_rotate"},
                                        {LiveMoreItem::flash, "闪光灯", "ic_live_more_flash"},
                                        {LiveMoreItem::mirror, "镜像", "ic_live_more_mirror"},
                                        {LiveMoreItem::firework, "烟花", "ic_live_more_firework"},
                                        {LiveMoreItem::muteList, "禁言管理", "ic_live_more_block"},
                                        {LiveMoreItem::ad, "开启广告", "ic_live_more_ad"}}};
constexpr int itemSpacing = 10;
constexpr int itemWidth = MPLiveMoreItemCell::itemSize.width();
constexpr int stripHeight = MPLiveMoreItemCell::itemSize.height();
constexpr int itemCount = static_cast<int>(itemList.size());
// Opaque, so that nothing of the room beneath (its bottom bar, the chat, a co-host's picture) shows through
// the captions: the dark that black at 0.75 gives over the room's dim picture.
constexpr QColor panelColor{26, 26, 28};

}  // namespace

MPLiveMoreView::MPLiveMoreView(const QRect& contentFrame, QWidget* parent)
    : Page(parent), contentFrame_(contentFrame), menuCollection_(new ui::ScrollView(this)) {
    hide();
    setBackgroundColor(Qt::transparent);
    for (const Item& item : itemList) {
        auto* cell = new MPLiveMoreItemCell(menuCollection_->content(), item.icon, item.title);
        cell->onClick = [this, cell, index = item.index] {
            if (delegate) {
                delegate->liveMoreItemSelected(cell, index);
            }
        };
        cells_.push_back(cell);
    }
    resize(contentFrame.size());
}

// An upright window is narrower than six items at their spacing: the spacing then shrinks so that all six
// show, and the strip scrolls only where even that is too little.
void MPLiveMoreView::layoutSubviews() {
    menuCollection_->setGeometry(0, (height() - stripHeight) / 2, width(), stripHeight);
    const int spacing = std::clamp((width() - itemCount * itemWidth) / (itemCount - 1), 0, itemSpacing);
    int left = 0;
    for (MPLiveMoreItemCell* cell : cells_) {
        cell->move(left, 0);
        left += itemWidth + spacing;
    }
    menuCollection_->setContentSize({left - spacing, stripHeight});
}

void MPLiveMoreView::initPop() {
    auto* popup = ui::Popup::of(this);
    if (!popup) {
        return;
    }
    popup->setContentSize(contentFrame_.size());
    popup->setBarHidden(true);
    popup->panel()->setBackgroundColor(panelColor);
    ui::layer(popup->panel()).setShadow({ui::rgb(0x000000, 0.8), {0, 3}, 4});
    popup->backdrop()->setBackgroundColor(Qt::transparent);
    popup->setClosesOnBackdropTap(true);
}

void MPLiveMoreView::backgroundTap() {
    dismissPopup(this);
}

}  // namespace kx
