/*
 * Passes location questions to the platform and its answers to the caller's handlers. Position
 * requests share one lifetime, through which stop() or a newer request revokes the running one.
 * The two place lookups aren't bound to it, so stop() doesn't reach them.
 */
#include "app/Classes/Live/Location/LocationManager.h"

#include "app/Common/Log/Logger.h"
#include "platform/core/Lifetime.h"
#include "ui/core/Calls.h"

namespace kx::LocationManager {
namespace {

// Made on first use and never deleted, so no destructor runs for it at exit.
platform::Lifetime& runningRequest() {
    static auto* lifetime = new platform::Lifetime;
    return *lifetime;
}

}  // namespace

platform::PermissionStatus authorizationStatus() {
    return platform::permissions::status(platform::Permission::location);
}

bool locationServicesEnabled() {
    return platform::locationServicesEnabled();
}

void getGPSLocation(CoordinateHandler located, ErrorHandler failed) {
    if (!locationServicesEnabled()) {
        return;
    }
    // Must come before the bind below: a later revoke would hit the new request too.
    stop();
    // Copies both handlers, since the answer may come after this function has returned.
    const auto answered = [=](const std::variant<platform::Place, platform::LocationError>& answer) {
        if (const auto* place = std::get_if<platform::Place>(&answer)) {
            logLine(
                QString::asprintf("当前更新位置: 纬度: (%f), 经度: (%f)", place->latitude, place->longitude));
            ui::call(located, place->latitude, place->longitude);
        } else {
            const auto error = std::get<platform::LocationError>(answer);
            logLine(error == platform::LocationError::denied ? "访问被拒绝" : "无法获取位置信息");
            ui::call(failed, error);
        }
    };
    platform::requestLocation(runningRequest().bind(answered));
}

void stop() {
    runningRequest().revoke();
}

void getPlacemarkWithLatitude(double latitude, double longitude,
                              std::function<void(const Placemark&)> found) {
    platform::findPlacesAt(latitude, longitude, [found](const std::vector<platform::Place>& places) {
        // Of several matches the last one counts, here and in the lookup by address.
        if (!places.empty()) {
            ui::call(found, Placemark(places.back()));
        }
    });
}

void getGPSLocationWithAddress(const QString& address, CoordinateHandler found) {
    platform::findPlacesNamed(address.toStdString(), [found](const std::vector<platform::Place>& places) {
        if (!places.empty()) {
            ui::call(found, places.back().latitude, places.back().longitude);
        }
    });
}

}  // namespace kx::LocationManager
