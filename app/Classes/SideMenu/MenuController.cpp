#include "app/Classes/SideMenu/MenuController.h"

#include <algorithm>
#include <array>

#include "app/Classes/Live/Controllers/GameSelect/MPGameSelectController.h"
#include "app/Classes/SideMenu/Ad/AdManagerController.h"
#include "app/Classes/SideMenu/Diagnosis/NetDiagnoController.h"
#include "app/Classes/SideMenu/Income/KXGiftController.h"
#include "app/Classes/SideMenu/Letters/KXContainerViewController.h"
#include "app/Classes/SideMenu/SideMenuCell.h"
#include "app/Classes/SideMenu/SpeedTest/SpeedTestController.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Common/UI/ViewGeometry.h"
#include "app/Common/UI/WidgetExtensions.h"
#include "app/Datas/KXGlobalObject.h"
#include "app/Network/Api/Endpoints/Browse.h"
#include "app/Network/Api/Endpoints/Room.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/ProgressBar.h"
#include "ui/core/Calls.h"
#include "ui/lists/ListView.h"
#include "ui/pages/Navigation.h"
#include "ui/pages/SideMenu.h"
#include "ui/pictures/Pictures.h"

namespace kx {
namespace {

struct Row {
    const char* title;
    const char* icon;
    ui::Page* (*makePage)();  ///< Null for the game row, whose page needs the menu's list.
};

constexpr int gameRow = 0;
constexpr std::array rows{
    Row{"游戏分类", "ic_menu_game", nullptr},
    Row{"广告管理", "ic_menu_ad", []() -> ui::Page* { return new AdManagerController; }},
    Row{"我的收益", "ic_menu_present", []() -> ui::Page* { return new KXGiftController; }},
    Row{"消息中心", "ic_menu_message", []() -> ui::Page* { return new KXContainerViewController; }},
    Row{"网络诊断", "ic_menu_nettest", []() -> ui::Page* { return new NetDiagnoController; }},
    Row{"网络测速", "ic_menu_speedtest", []() -> ui::Page* { return new SpeedTestController; }},
};

KXGlobalObject& global() {
    return KXGlobalObject::sharedKXGlobalObject();
}

QString currentGameId() {
    return global().roomInfo ? global().roomInfo->gameId : QString();
}

ui::ListCell* makeCell(ui::IndexPath path) {
    auto* cell = new SideMenuCell(rows[path.row].title, rows[path.row].icon);
    if (path.row == gameRow) {
        cell->setTip(global().roomInfo ? global().roomInfo->gameName : "");
    }
    return cell;
}

}  // namespace

void MenuController::viewDidLoad() {
    const int menuWidth = width() - 100;
    setGradient({ui::rgb(0x221F40), ui::rgb(0x23292C), ui::rgb(0x030A1E)});

    menuTableView_ = new ui::ListView(this);
    menuTableView_->setBackgroundColor(Qt::transparent);
    menuTableView_->resize(menuWidth, height());
    menuTableView_->setRowHeight(50);
    menuTableView_->rowCount = [](int) { return static_cast<int>(rows.size()); };
    menuTableView_->makeCell = makeCell;
    menuTableView_->onSelect = [this](ui::IndexPath path) { openRow(path.row); };
    menuTableView_->setHeaderView(makeHeader(menuWidth));
    menuTableView_->reloadData();

    setupTableViewFooter(menuWidth);
    loadAvatar();
    loadData();
}

ui::View* MenuController::makeHeader(int menuWidth) {
    auto* header = new ui::View;
    header->resize(menuWidth, 160);

    userAvatar_ = new ui::ImageView(header, "default_avatar.png");
    userAvatar_->move(20, 64);
    userAvatar_->setCornerRadius(userAvatar_->width() / 2.0);
    userAvatar_->setBorder(Qt::black, 0.5);

    levelIcon_ = new ui::ImageView(header, "grade_00.png");
    levelIcon_->setGeometry(centerX(userAvatar_) - 16, bottom(userAvatar_) - 10, 33, 10);

    const int column = right(userAvatar_) + 16;
    auto* userLabel = new ui::Label(header, global().user()->nickname, ui::boldFont(16), Qt::white);
    userLabel->setGeometry(column, top(userAvatar_) + 10, 160, 18);

    progressView_ = new ui::ProgressBar(header, ui::rgb(0x18A5F4), ui::rgb(0x4F4D61));
    progressView_->setGeometry(column, bottom(userLabel) + 6, width() - 220, 5);
    progressView_->setCornerRadius(2);

    expLabel_ = new ui::Label(header, {}, ui::boldFont(12), ui::rgb(0xE0E0E0));
    expLabel_->setGeometry(column, bottom(progressView_) + 6, 120, 20);
    return header;
}

void MenuController::setupTableViewFooter(int menuWidth) {
    auto* footer = new ui::View(this);
    footer->setGeometry(0, height() - 70, menuWidth, 60);
    auto* logoutBtn = new ui::Button(footer, "切换账号", ui::font(16), ui::rgb(0x4C9BD7));
    logoutBtn->setGeometry(15, 3, menuWidth - 25, 44);
    logoutBtn->setCornerRadius(2);
    logoutBtn->setBackgroundColor(ui::rgb(0x1D2337));
    setColorForHighlight(logoutBtn, ui::rgb(0x272D41));
    logoutBtn->onClick = [this] { logout(); };
}

void MenuController::loadAvatar() {
    userAvatar_->setImageUrl(global().user()->avatarIcon(), ui::picture("default_avatar.png"));
}

void MenuController::loadData() {
    KXAPITool::loadGameList({.owner = this, .success = [this](const ApiReply& reply) {
                                 gamesList_ = listFromJson<KXGameItem>(reply.data().value("games"));
                                 CommonFunc::clearAllMessages(this);
                             }});
}

void MenuController::updateAnchorInfo(const std::optional<KXRoomInfo>& roomInfo) {
    if (!roomInfo || !isViewLoaded()) {
        return;
    }
    const KXAnchorLevel heat = roomInfo->anchorAttr.value_or(KXAnchorAttr{}).hots.value_or(KXAnchorLevel{});
    const auto sinceLevelStart = [&](qint64 points) {
        return static_cast<double>(points) - static_cast<double>(heat.nowLevelStart);
    };
    const double gained = sinceLevelStart(heat.fight);
    const double span = sinceLevelStart(heat.nextLevelFight);
    loadAvatar();
    levelIcon_->setImage(ui::findPicture(QString::asprintf("grade_%02lld.png", heat.level)));
    progressView_->setProgress(span == 0 ? 0 : gained / span);
    expLabel_->setText(QString("还差 %1 战斗力").arg(fixedPoint(std::max(0.0, span - gained), 0)));
    menuTableView_->reloadData();
}

void MenuController::openRow(int row) {
    ui::enclosing<ui::SideMenu>(this)->hideMenu();
    navigation()->push(row == gameRow ? makeGamePicker() : rows[row].makePage());
}

ui::Page* MenuController::makeGamePicker() {
    auto* picker = new MPGameSelectController(gamesList_, currentGameId());
    picker->setCompletion(ui::guarded(this, std::bind_front(&MenuController::changeGame, this)));
    return picker;
}

void MenuController::changeGame(const QString& name, const QString& id) {
    if (id == currentGameId()) {
        return;
    }
    ApiCallbacks callbacks{.owner = this};
    callbacks.success = [this, name, id](const ApiReply&) {
        if (auto& room = global().roomInfo) {
            room->gameId = id;
            room->gameName = name;
        }
        menuTableView_->reloadData();
    };
    callbacks.error = [](const ApiReply& reply) { CommonFunc::showAlert(reply.message()); };
    callbacks.failure = [](const RequestFailure&) { CommonFunc::showAlert("网络错误"); };
    KXAPITool::editRoomTitle({}, integerValue(id), std::move(callbacks));
}

void MenuController::logout() {
    const auto answered = [this](int index) {
        if (index == 1) {
            global().user()->token = QString();
            global().isLogin = false;
            KXGlobalObject::saveData();
            navigation()->popToRoot();
        }
    };
    CommonFunc::showConfirm("提示", "是否要退出登录?", ui::guarded(this, answered));
}

}  // namespace kx
