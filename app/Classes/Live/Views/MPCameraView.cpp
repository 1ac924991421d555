/*
 * Puts a pager with two tabs into a popup and hands the panel's delegate to each tab as it is
 * made. viewDidLoad styles the popup and then creates the pager, which gets its pages from makeTab
 * by index. A tab takes the delegate at that moment, so one that is set later does not reach a tab
 * that already exists.
 */
#include "app/Classes/Live/Views/MPCameraView.h"

#include "app/Classes/Live/Views/MPCameraConfig.h"
#include "app/Common/UI/WidgetExtensions.h"
#include "ui/core/Layer.h"
#include "ui/overlays/Popup.h"
#include "ui/pages/Pager.h"

namespace kx {
namespace {

constexpr int tabHeight = 44;
constexpr int beautyTab = 0;

template <typename Tab>
Tab* tabFor(const ui::WeakDelegate<MPCameraViewDelegate>& delegate) {
    auto* tab = new Tab;
    tab->delegate = delegate;
    return tab;
}

}  // namespace

MPCameraView::MPCameraView(const QRect& contentFrame, QWidget* parent)
    : Page(parent), contentFrame_(contentFrame) {
    setBackgroundColor(Qt::transparent);
    hide();
}

void MPCameraView::initPop() {
    // A panel that lies in no popup has nothing to style.
    ui::Popup* popup = ui::Popup::of(this);
    if (!popup) {
        return;
    }
    popup->setContentSize(contentFrame_.size());
    popup->setBarHidden(true);
    popup->setClosesOnBackdropTap(true);
    popup->backdrop()->setBackgroundColor(Qt::transparent);
    popup->panel()->setBackgroundColor(MPCameraConfig::bgColor);
    ui::layer(popup->panel()).setShadow({ui::rgb(0x000000, 0.8), {0, 3}, 4});
}

void MPCameraView::viewDidLoad() {
    initPop();
    pager_ = new ui::Pager({"美颜", "滤镜"}, [this](int index) { return makeTab(index); },
                           {.tabHeight = tabHeight,
                            .titleColor = Qt::white,
                            .indicatorColor = Qt::transparent,
                            .swipes = false});
    pager_->setBackgroundColor(MPCameraConfig::bgColor);
    addChildPage(pager_, rect());
    // The first line closes the row of titles at y = 43. The second stands between the two titles,
    // centred in the row: (44 - 28) / 2 = 8.
    for (const QRect& frame : {QRect(0, tabHeight - 1, width(), 1), QRect(width() / 2, 8, 1, 28)}) {
        View* line = createSeperatorLine(pager_, MPCameraConfig::lineColor);
        line->setGeometry(frame);
        line->lower();
    }
}

ui::Page* MPCameraView::makeTab(int index) const {
    if (index == beautyTab) {
        return tabFor<MPBeautySettingView>(delegate);
    }
    // Every index but beautyTab gives the filter tab.
    return tabFor<MPFilterView>(delegate);
}

void MPCameraView::layoutSubviews() {
    // The pager is null until viewDidLoad has run.
    if (pager_) {
        pager_->setGeometry(rect());
    }
}

}  // namespace kx
