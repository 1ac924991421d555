#include "app/Classes/SideMenu/Flow/KXFlowController.h"

#include "app/Classes/SideMenu/Flow/KXDBStore.h"
#include "app/Classes/SideMenu/Flow/KXFlowCell.h"
#include "app/Common/UI/WidgetExtensions.h"
#include "ui/lists/ListView.h"

namespace kx {
namespace {

constexpr int titlesHeight = 40;

}  // namespace

void KXFlowController::viewDidLoad() {
    setBackgroundColor(Qt::white);
    addBaseNavigation("流量记录");
    for (const QJsonObject& item : KXDBStore::sharedKXDBStore().getAllItems()) {
        flows_.emplace_back(item);
    }
    addColumnTitles();
    addTable();
}

void KXFlowController::addColumnTitles() {
    const int columnWidth = width() / 3;
    int x = 0;
    for (const char* title : {"时间", "时长", "流量"}) {
        labelWithText(containerView(), title, 16, Qt::black, Qt::AlignHCenter)
            ->setGeometry(x, 0, columnWidth, titlesHeight);
        x += columnWidth;
    }
}

void KXFlowController::addTable() {
    auto* tableView = new ui::ListView(containerView());
    tableView->setGeometry(containerView()->rect().adjusted(0, titlesHeight, 0, 0));
    tableView->setBackgroundColor(Qt::transparent);
    tableView->setRowHeight(70);
    tableView->rowCount = [this](int) { return static_cast<int>(flows_.size()); };
    tableView->makeCell = [this](ui::IndexPath path) {
        auto* cell = new KXFlowCell;
        cell->setFlow(flows_.at(path.row));
        return cell;
    };
    tableView->reloadData();
}

}  // namespace kx
