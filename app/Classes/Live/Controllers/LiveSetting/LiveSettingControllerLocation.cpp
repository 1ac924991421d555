// Showing the host's city, and reporting it to the platform.

#include <QVersionNumber>

#include "app/Classes/Live/Controllers/LiveSetting/LiveSettingController.h"
#include "app/Classes/Live/Location/LocationManager.h"
#include "app/Common/Log/Logger.h"
#include "app/Common/Tool/DeviceTool.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Network/Api/Endpoints/Room.h"
#include "ui/core/Calls.h"
#include "ui/pages/UrlOpener.h"

namespace kx {
namespace {

// Also serves as state: openLocation() compares the button's title with it to see whether a tap
// should lead to the settings.
constexpr auto locationOffTitle = "位置关闭";

}  // namespace

void LiveSettingController::uploadLocation() {
    logInfo(QString("authorizationStatus: %1").arg(qToUnderlying(LocationManager::authorizationStatus())));
    // Hidden on every attempt, before the early return; showLocationOff() brings it back if
    // location is still off.
    locationTip_->hide();
    if (isUploadLocation_) {
        return;
    }
    if (!LocationManager::locationServicesEnabled()) {
        showLocationOff();
        return;
    }
    const auto located = [this](double latitude, double longitude) {
        const auto named = [=, this](const Placemark& place) { reportPlace(place, latitude, longitude); };
        // Position and place name arrive one after the other, and the page may be gone before
        // either, so each callback is guarded by itself.
        LocationManager::getPlacemarkWithLatitude(latitude, longitude, ui::guarded(this, named));
    };
    const auto failed = [this](platform::LocationError error) {
        // Only a refusal can be put right in the settings. Other errors get a different title,
        // which leaves the button without effect.
        if (error == platform::LocationError::denied) {
            logInfo("访问被拒绝");
            showLocationOff();
        } else {
            logInfo("无法获取位置信息");
            locationBtn_->setTitle("无法获取");
        }
    };
    LocationManager::getGPSLocation(ui::guarded(this, located), ui::guarded(this, failed));
}

void LiveSettingController::reportPlace(const Placemark& place, double latitude, double longitude) {
    logInfo(place.province() + place.city() + place.address);
    locationBtn_->setTitle(place.city());
    // One position is enough, so locating ends here, before the report is sent.
    LocationManager::stop();
    const auto reported = [this](const ApiReply&) {
        logInfo("上报成功");
        // Set when the platform has accepted the report, not when the city is shown. After a
        // failed report the next return to the foreground tries again.
        isUploadLocation_ = true;
    };
    KXAPITool::uploadLocation(place.province(), place.city(), latitude, longitude,
                              {.owner = this, .success = reported});
}

void LiveSettingController::showLocationOff() {
    locationBtn_->setTitle(locationOffTitle);
    locationTip_->show();
}

void LiveSettingController::openLocation() {
    if (locationBtn_->title() != locationOffTitle) {
        return;
    }
    // From version 10 on, an app may open only its own page of the settings.
    const bool opensServices = !LocationManager::locationServicesEnabled() &&
                               QVersionNumber::fromString(DeviceTool::systemVersion()).majorVersion() < 10;
    // The choice is made once, so question and target agree. With location services off, version 9
    // leads to the services page and version 10 to the app's own page; with services on but the
    // app refused, it is the app's page in both.
    CommonFunc::showConfirm(
        "提示", opensServices ? "是否要打开地理位置信息" : "是否要打开获取地理位置信息",
        ui::guarded(this, [this, opensServices](int index) {
            if (index == 1) {
                // Noted for viewWillAppear(), which clears it and calls uploadLocation() again
                // when the host comes back.
                readsSettingsOnReturn_ = true;
                ui::openUrl(opensServices ? "prefs:root=LOCATION_SERVICES" : ui::appSettingsUrl);
            }
        }));
}

}  // namespace kx
