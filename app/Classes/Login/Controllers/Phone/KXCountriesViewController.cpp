#include "app/Classes/Login/Controllers/Phone/KXCountriesViewController.h"

#include <QJsonArray>

#include "app/Vendor/Emoji/PropertyList.h"
#include "platform/storage/Folders.h"
#include "ui/lists/ListCell.h"
#include "ui/lists/ListView.h"

namespace kx {
namespace {

constexpr auto selectedCountry = "selectedCountry";
constexpr int rowHeight = 44;
constexpr int margin = 15;

}  // namespace

platform::Subscription KXCountriesViewController::observeSelection(
    std::function<void(const Selection&)> observer) {
    return platform::notificationCenter().observe(selectedCountry,
                                                  [observer = std::move(observer)](const std::any& payload) {
                                                      observer(std::any_cast<Selection>(payload));
                                                  });
}

void KXCountriesViewController::viewDidLoad() {
    addBaseNavigation("选择国家和地区");
    requestData();

    auto* table = new ui::ListView(containerView());
    table->setGeometry(containerView()->rect());
    table->setRowHeight(rowHeight);
    table->setSeparator(ui::theme::separator);
    table->rowCount = [this](int) { return static_cast<int>(countries_.size()); };
    table->makeCell = [this](ui::IndexPath path) {
        const auto& [country, code] = countries_[path.row];
        auto* cell = new ui::ListCell;
        auto* label = new ui::Label(cell, QString("%1 (+%2)").arg(country, code));
        label->setGeometry(margin, 0, width() - 2 * margin, rowHeight);
        return cell;
    };
    table->onSelect = [this](ui::IndexPath path) {
        platform::notificationCenter().post(selectedCountry, countries_[path.row]);
        backBtnClick();
    };
    table->reloadData();
}

void KXCountriesViewController::requestData() {
    const auto file = platform::folders::resources() / "account/phoneCode.plist";
    const QJsonObject list = readPropertyList(QString::fromStdString(file)).toObject();
    const QJsonArray countries = safeArrayForKey(list, "countries");
    const QJsonArray codes = safeArrayForKey(list, "codes");
    for (qsizetype row = 0; row < countries.size(); ++row) {
        countries_.push_back({safeStringValueAtIndex(countries, row), safeStringValueAtIndex(codes, row)});
    }
}

}  // namespace kx
