// The page on which a host prepares a live: cover, title, orientation, source and quality. From here the
// host goes on air, or into the camera's preview. Main thread.
#pragma once

#include "app/Classes/Live/Controllers/LiveSetting/LiveTitleCell.h"
#include "app/Classes/Other/Base/KXBaseViewController.h"
#include "platform/core/Subscription.h"

namespace kx {

class MenuController;
class Placemark;
class SettingCheckBoxGroup;

class LiveSettingController : public KXBaseViewController, public LiveTitleCellDelegate {
public:
    LiveSettingController();
    ~LiveSettingController() override;

    /// The menu hears of the room once it has loaded.
    void setMenuController(MenuController* menu);

    bool shouldAutorotate() const override { return false; }

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;

private:
    // The page and the room.
    void addHeader();
    /// Returns the bottom of the last row.
    int addRows();
    void addFooter(int top);
    void addGuideView();
    void openSideMenu();
    void loadData();
    /// Shows what KXGlobalObject holds, in place of any choices that are not yet saved.
    void reloadRows();
    void shareBtnClick();

    // The cover.
    void didUploadBtnClicked() override { showUploadBtn(); }
    void showUploadBtn();
    void saveImage(const QImage& image);
    void didFinishedSelectImage(const QImage& image);

    // The location.
    void uploadLocation();
    void reportPlace(const Placemark& place, double latitude, double longitude);
    void showLocationOff();
    void openLocation();

    // Going on air.
    void startLiveBtnClick(bool isPreview);
    /// A refused camera or microphone, and the way to the settings.
    void explainRefusal(const QString& title, const QString& device, void (*openSetting)());
    void saveTitle(const QString& title);
    void saveLiveSetting();
    void pushRoomController(bool isPreview);
    void goCameraLive(bool isPreview);
    void goScreenLive();

    static constexpr auto loadingTitle = "加载中...";

    bool isHaveBigAvatar_ = false;    ///< The room has a cover.
    bool isUploadLocation_ = false;   ///< The platform knows where the host is.
    bool isRoomUnavailable_ = false;  ///< The room's reply held no room, so the title is no longer loading.
    bool readsSettingsOnReturn_ = false;  ///< The settings were opened from here, over this page.
    QPointer<MenuController> menuController_;
    LiveTitleCell* roomTitleCell_ = nullptr;
    SettingCheckBoxGroup* oritationSettingCell_ = nullptr;
    SettingCheckBoxGroup* recordTypeSettingCell_ = nullptr;
    SettingCheckBoxGroup* qualitySettingCell_ = nullptr;
    ui::ImageView* userAvatar_ = nullptr;  ///< Never shown: it loads the thumbnail for sharing.
    ui::Button* locationBtn_ = nullptr;
    ui::Button* locationTip_ = nullptr;
    platform::Subscription foreground_;
};

}  // namespace kx
