/*
 * Shows the fans as a list that asks back for its rows: the row count and the cells are both read
 * from `fans_` whenever the list wants them. setFans() therefore replaces the vector first and
 * reloads afterwards.
 */
#include "app/Classes/Live/Overlays/Fans/MPFansRankView.h"

#include "app/Classes/Live/Overlays/Fans/MPFansRankCell.h"
#include "app/Classes/Live/Overlays/Room/KXBlurView.h"
#include "ui/lists/ListView.h"

namespace kx {

MPFansRankView::MPFansRankView(QWidget* parent, const QRect& frame, const QString& badgeName)
    : View(parent),
      blurView_(new KXBlurView(this, KXBlurView::Style::dark)),
      tableView_(new ui::ListView(this)) {
    tableView_->setRowHeight(MPFansRankCell::getCellHeight());
    tableView_->rowCount = [this](int) { return static_cast<int>(fans_.size()); };
    // `badgeName` is captured as a copy, because the lambda outlives the constructor's reference
    // parameter. `path.row` indexes `fans_` unchecked and so relies on the row count above.
    tableView_->makeCell = [this, badgeName](ui::IndexPath path) {
        auto* cell = new MPFansRankCell;
        cell->setBadgeName(badgeName);
        cell->setRank(path.row);
        cell->setFansInfo(fans_[path.row]);
        return cell;
    };
    setGeometry(frame);
}

void MPFansRankView::setFans(std::vector<KXFansInfo> fans) {
    fans_ = std::move(fans);
    tableView_->reloadData();
}

void MPFansRankView::layoutSubviews() {
    blurView_->setGeometry(rect());
    tableView_->setGeometry(rect());
}

}  // namespace kx
