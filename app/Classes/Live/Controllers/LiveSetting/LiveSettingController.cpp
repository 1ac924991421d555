// The page's controls, the room that they show, and sharing it.

#include "app/Classes/Live/Controllers/LiveSetting/LiveSettingController.h"

#include <utility>

#include "app/Classes/Live/Controllers/LiveSetting/SideMenuGuideView.h"
#include "app/Classes/Other/Base/SettingCheckBoxGroup.h"
#include "app/Classes/SideMenu/MenuController.h"
#include "app/Common/Log/Logger.h"
#include "app/Common/Tool/DeviceTool.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Common/UI/ViewGeometry.h"
#include "app/Common/UI/WidgetExtensions.h"
#include "app/Datas/KXGlobalObject.h"
#include "app/Kits/Social/SocialKit.h"
#include "app/Network/Api/Endpoints/Room.h"
#include "platform/device/Machine.h"
#include "platform/storage/UserDefaults.h"
#include "ui/controls/TextField.h"
#include "ui/core/Gestures.h"
#include "ui/pages/SideMenu.h"
#include "ui/pages/Window.h"
#include "ui/pictures/Pictures.h"

namespace kx {
namespace {

constexpr int headerHeight = 64;
constexpr int footerHeight = 100;
constexpr int margin = 20;
constexpr QColor outlineColor{18, 143, 205};
constexpr QColor highlightColor{28, 193, 255};
constexpr auto guideShownKey = "sidemenu_guide_key";

// The row becomes a sibling of `above`, directly under it and equally wide, so `above` needs its
// parent and its final geometry before this call.
SettingCheckBoxGroup* addChoiceRow(QWidget* above, const QString& title, const QStringList& options) {
    auto* row = new SettingCheckBoxGroup(above->parentWidget());
    row->setGeometry(0, bottom(above), above->width(), SettingCheckBoxGroup::getCellHeight());
    row->titleLabel()->setText(title);
    row->setIsTwoOption(options.size() == 2);
    row->setOptionWithTitles(options);
    return row;
}

// The first that is there wins: the user's avatar, the room's picture, the default cover.
// shareBtnClick() uses the address for as long as userAvatar_ has no loaded picture.
QString fallbackThumbnail(const KXUser& user, const KXRoomInfo& room) {
    if (!user.avatarCover().isEmpty()) {
        return user.avatarCover();
    }
    return room.spic.isEmpty() ? textSetting("api.pictureUrl") + "/static/i/default_cover.png" : room.spic;
}

void logShare(const std::variant<QString, SocialError>& response) {
    if (const auto* error = std::get_if<SocialError>(&response)) {
        logInfo(QString("************Share fail with error %1*********").arg(error->description));
    } else {
        // The variant has just two alternatives, so once it is not an error it holds the string
        // and std::get does not throw.
        logInfo("response data is " + std::get<QString>(response));
    }
}

}  // namespace

LiveSettingController::LiveSettingController() = default;
LiveSettingController::~LiveSettingController() = default;

void LiveSettingController::setMenuController(MenuController* menu) {
    // Held in a QPointer, which turns null when the menu is destroyed; loadData() tests it before
    // use.
    menuController_ = menu;
}

void LiveSettingController::viewDidLoad() {
    setGradient({{53, 46, 98}, {53, 58, 67}, {3, 15, 46}});
    // The host may have allowed location in another app meanwhile, so each return to the
    // foreground tries again. uploadLocation() does nothing more once a report has succeeded.
    foreground_ = platform::machine().applicationState.watch([this](platform::ApplicationState state) {
        if (state == platform::ApplicationState::foreground) {
            uploadLocation();
        }
    });
    // The order matters. addRows() runs first, as its result is the top of the footer; loadData()
    // writes into those rows, and uploadLocation() into the button and the tip that addHeader()
    // makes.
    addFooter(addRows());
    addHeader();
    addGuideView();
    loadData();
    ui::onTap(this, [this] { ui::endEditing(this); });
    uploadLocation();
}

void LiveSettingController::viewWillAppear() {
    ui::Window::current()->setStatusBarStyle(ui::StatusBarStyle::light);
    // The speed test's report may have changed it.
    qualitySettingCell_->setCheckBoxType(qToUnderlying(KXGlobalObject::sharedKXGlobalObject().qualityType));
    // The settings open as a page over this one, not in another app, so coming back from them is no return
    // to the foreground: what may have been allowed there is looked at now.
    if (std::exchange(readsSettingsOnReturn_, false)) {
        uploadLocation();
    }
}

void LiveSettingController::addHeader() {
    userAvatar_ = new ui::ImageView(this);
    userAvatar_->hide();
    userAvatar_->setImageUrl(KXGlobalObject::sharedKXGlobalObject().user()->avatarCover());

    // The first title stands until uploadLocation() finds a city, fails, or learns that location
    // is off. A tap does something just in that last case, see openLocation().
    locationBtn_ = new ui::Button(this, "未知", ui::font(12));
    locationBtn_->setGeometry(10, 30, 70, 20);
    locationBtn_->setPicture("ic_location_small");
    locationBtn_->setPicturePlacement(Qt::LeftEdge, 2);
    locationBtn_->setAlignment(Qt::AlignLeft);
    locationBtn_->onClick = [this] { openLocation(); };

    locationTip_ = new ui::Button(this, "开启定位可以上热门", ui::font(10));
    const QPixmap bubble = ui::picture("ic_location_open_tips");
    locationTip_->setBackgroundImage(bubble);
    locationTip_->setGeometry(right(locationBtn_), top(locationBtn_), ui::pointSize(bubble).width(), 20);
    locationTip_->setInteractive(false);

    ui::Button::withPicture(this, "btn_share_normal", [this] {
        shareBtnClick();
    })->setGeometry(width() - 15 - 44, 30, 44, 44);
}

int LiveSettingController::addRows() {
    roomTitleCell_ = new LiveTitleCell(this);
    roomTitleCell_->setGeometry(0, headerHeight, width(), LiveTitleCell::cellHeight);
    roomTitleCell_->delegate = this;
    // The flag follows the result of the load: a null picture counts as no cover. A successful
    // upload sets it as well, in didFinishedSelectImage().
    roomTitleCell_->uploadCoverBtn()->setImageUrl(
        KXGlobalObject::sharedKXGlobalObject().user()->avatarCover(), ui::picture("ic_uploadphoto"),
        [this](const QPixmap& cover) { isHaveBigAvatar_ = !cover.isNull(); });

    // The order of the titles is tied to the enums: reloadRows() passes their underlying numbers
    // to setCheckBoxType(). Reordering titles or enum values alone would mark the wrong choice.
    oritationSettingCell_ = addChoiceRow(roomTitleCell_, "视频方向", {"横屏直播", "竖屏直播"});
    recordTypeSettingCell_ = addChoiceRow(oritationSettingCell_, "直播类型", {"手游直播", "户外直播"});
    qualitySettingCell_ = addChoiceRow(recordTypeSettingCell_, "清晰度", {"标清", "高清", "超清"});

    // The lines are children of the page, not of the rows. Each is made after its row, so it lies
    // on top of it, covering the row's last pixel and inset by 20 on both sides.
    for (QWidget* row : std::initializer_list<QWidget*>{roomTitleCell_, oritationSettingCell_,
                                                        recordTypeSettingCell_, qualitySettingCell_}) {
        row->show();
        createSeperatorLine(this, ui::rgb(0xFFFFFF, 0.05))
            ->setGeometry(margin, bottom(row) - 1, width() - 2 * margin, 1);
    }
    return bottom(qualitySettingCell_);
}

void LiveSettingController::addFooter(int top) {
    const auto addButton = [&](const QString& title, int left, bool isPreview) {
        auto* button = new ui::Button(this, title, ui::boldFont(18));
        // Half the page less the margin and half of the gap of 10. In a page 375 wide each button
        // is 187 - 5 - 20 = 162 wide: the left one spans 20 to 182, the right one 192 to 354.
        // Vertically it is centred in the footer, 28 below `top`.
        button->setGeometry(left, top + (footerHeight - 44) / 2, width() / 2 - 5 - margin, 44);
        button->setCornerRadius(2);
        button->onClick = [this, isPreview] { startLiveBtnClick(isPreview); };
        return button;
    };
    ui::Button* prepareLiveBtn = addButton("预览", margin, true);
    prepareLiveBtn->setBorder(outlineColor, 0.5);
    prepareLiveBtn->setTitleColor(outlineColor);
    prepareLiveBtn->setTitleColor(highlightColor, ui::Button::State::highlighted);

    ui::Button* startLiveBtn = addButton("开始直播", width() / 2 + 5, false);
    startLiveBtn->setBackgroundColor(ui::theme::accent);
    setColorForHighlight(startLiveBtn, highlightColor);

    const QString version = QString("%1 (Build %2)").arg(DeviceTool::appVersion(), DeviceTool::appBuild());
    labelWithText(this, version, 12, {165, 167, 170}, Qt::AlignHCenter)
        ->setGeometry((width() - 280) / 2, height() - 30, 280, 20);
}

void LiveSettingController::addGuideView() {
    platform::UserDefaults defaults;
    if (defaults.get(guideShownKey) != "1") {
        auto* guide = new SideMenuGuideView(this);
        guide->complete = [this] { openSideMenu(); };
        // Saved as soon as the guide is put up, not when it completes, so a guide that was left
        // halfway doesn't come back at the next start.
        defaults.set(guideShownKey, "1");
    }
}

void LiveSettingController::openSideMenu() {
    // Without a side menu around the page there is nothing to open, and the call has no effect.
    if (auto* container = ui::enclosing<ui::SideMenu>(this)) {
        container->showMenu();
    }
}

void LiveSettingController::loadData() {
    CommonFunc::showLoadingMessage("正在准备直播..", this);
    // Takes the loading message away before the alert. All three ways to fail end here: a reply
    // without a room, a refusal with the platform's own message, and a request that got no proper
    // answer.
    const auto complain = [this](const QString& message) {
        CommonFunc::clearAllMessages(this);
        CommonFunc::showAlert(message);
    };
    ApiCallbacks callbacks{.owner = this};
    callbacks.success = [this, complain](const ApiReply& reply) {
        auto room = fromJson<KXRoomInfo>(reply.payload());
        if (!room) {
            // Without a room there is nothing more to wait for; a room held from before stays.
            isRoomUnavailable_ = true;
            reloadRows();
            complain("获取房间信息失败");
            return;
        }
        CommonFunc::clearAllMessages(this);
        auto& global = KXGlobalObject::sharedKXGlobalObject();
        // `room` is moved from here on, so the code below reads global.roomInfo. It has to be
        // stored before reloadRows(), which takes the title from there.
        global.roomInfo = std::move(room);
        if (menuController_) {
            menuController_->updateAnchorInfo(global.roomInfo);
        }
        global.updatePushUrls();
        reloadRows();
    };
    callbacks.error = [complain](const ApiReply& reply) { complain(reply.message()); };
    callbacks.failure = [complain](const RequestFailure&) { complain("获取房间信息超时"); };
    KXAPITool::loadRoomInfo(std::move(callbacks));
    // Fills the rows without waiting for the reply: the stored choices show at once, and the title
    // is the stored room's or the loading text.
    reloadRows();
}

void LiveSettingController::reloadRows() {
    const auto& global = KXGlobalObject::sharedKXGlobalObject();
    // A stored room wins, even if the latest reply held none. Without one, the title is the
    // loading text until a reply without a room has set isRoomUnavailable_, and empty from then
    // on.
    if (global.roomInfo) {
        roomTitleCell_->roomTitle()->setText(global.roomInfo->title);
    } else {
        roomTitleCell_->roomTitle()->setText(isRoomUnavailable_ ? QString() : loadingTitle);
    }
    oritationSettingCell_->setCheckBoxType(qToUnderlying(global.orientationType));
    recordTypeSettingCell_->setCheckBoxType(qToUnderlying(global.recordType));
    qualitySettingCell_->setCheckBoxType(qToUnderlying(global.qualityType));
}

void LiveSettingController::shareBtnClick() {
    const auto& global = KXGlobalObject::sharedKXGlobalObject();
    // Sharing works before the room has loaded: an empty room stands in, and the link is then the
    // web domain with nothing after it.
    const KXRoomInfo room = global.roomInfo.value_or(KXRoomInfo{});
    const QString typed = roomTitleCell_->roomTitle()->text();
    // What is in the field goes first, saved or not: with "A" typed and "B" stored, "A" is shared;
    // with the field emptied, "B" is.
    const QString title = typed.isEmpty() ? room.title : typed;
    const QString text =
        QString("我正在#Varnix直播#直播：【%1】，精彩炫酷，大家速速来围观！（分享自@Varnix直播平台）")
            .arg(title);
    ShareMessage message{title,
                         text,
                         {title, text, "http://" + textSetting("api.webDomain") + room.url,
                          fallbackThumbnail(*global.user(), room)}};
    using enum SocialPlatform;
    // The lambda keeps its own copy of the message, as the menu answers after this method has
    // returned. It is mutable because the thumbnail in that copy may be replaced.
    socialKit().showShareMenu(this, {weibo, qq, qZone, weChat, weChatMoments},
                              [this, message](SocialPlatform platform) mutable {
                                  // Looked at when a platform is chosen, not when the menu opens,
                                  // so an avatar that finished loading in between is still used
                                  // instead of the address.
                                  if (!userAvatar_->image().isNull()) {
                                      message.webPage.thumbnail = userAvatar_->image();
                                  }
                                  socialKit().share(platform, message, logShare);
                              });
}

}  // namespace kx
