#include "app/Classes/SideMenu/Ad/AdManagerController.h"

#include "app/Classes/SideMenu/Ad/AdManagerCell.h"
#include "app/Common/UI/WidgetExtensions.h"
#include "app/Datas/KXGlobalObject.h"
#include "ui/overlays/StringPicker.h"

namespace kx {
namespace {

constexpr int typeRow = 0;
constexpr int rowCount = 2;
constexpr int adTimeStepSeconds = 15;
constexpr int adTimeSteps = 4;

/// In the order of AdType.
QStringList adTypeArray() {
    return {"全屏广告", "画中画", "分屏广告"};
}

qint64 adTimeOfOption(int index) {
    return adTimeStepSeconds * (index + 1);
}

QString adTimeTitle(qint64 seconds) {
    return QString("%1秒").arg(seconds);
}

QStringList adTimeArray() {
    QStringList titles;
    for (int index = 0; index < adTimeSteps; ++index) {
        titles.append(adTimeTitle(adTimeOfOption(index)));
    }
    return titles;
}

ui::ListCell* makeCell(ui::IndexPath path) {
    const KXGlobalObject& global = KXGlobalObject::sharedKXGlobalObject();
    if (path.row != typeRow) {
        return new AdManagerCell("广告时间", adTimeTitle(global.adTime));
    }
    // The stored type may be any number.
    const QStringList types = adTypeArray();
    return new AdManagerCell("广告类型", types.value(static_cast<qsizetype>(global.adType), types.first()));
}

}  // namespace

void AdManagerController::viewDidLoad() {
    setBackgroundColor(ui::rgb(0xF2F2F2));
    addBaseNavigation("广告设置");

    tableView_ = new ui::ListView(containerView());
    tableView_->resize(containerView()->size());
    tableView_->setBackgroundColor(Qt::transparent);
    tableView_->setSeparator(ui::rgb(0xDDDDDD));
    tableView_->setRowHeight(50);
    auto* gap = new ui::View;
    gap->resize(width(), 15);
    tableView_->setHeaderView(gap);
    tableView_->setFooterView(makeTableViewFooter());
    tableView_->rowCount = [](int) { return rowCount; };
    tableView_->makeCell = makeCell;
    tableView_->onSelect = [this](ui::IndexPath path) { choose(path.row); };
    tableView_->reloadData();
}

ui::View* AdManagerController::makeTableViewFooter() const {
    auto* footer = new ui::View;
    ui::Label* descLabel = labelWithText(
        footer,
        "主播能获得对应广告的收益, 可在我的收益进行查询\n\n广告开启后无法暂停\n\n每小时最多播放2次广告", 12,
        ui::rgb(0x9C9C9C));
    descLabel->setMaxLines(10);
    descLabel->setGeometry(10, 15, width() - 10, descLabel->heightForWidth(width() - 10));
    footer->resize(width(), descLabel->y() + descLabel->height());
    return footer;
}

void AdManagerController::choose(int row) {
    const auto picked = [this, row](int index, const QString&) {
        KXGlobalObject& global = KXGlobalObject::sharedKXGlobalObject();
        if (row == typeRow) {
            global.adType = AdType{index};
        } else {
            global.adTime = adTimeOfOption(index);
        }
        KXGlobalObject::saveData();
        tableView_->reloadData();
    };
    ui::StringPicker::open(this, "请选择", row == typeRow ? adTypeArray() : adTimeArray(), 0, picked);
}

}  // namespace kx
