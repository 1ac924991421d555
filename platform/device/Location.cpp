#include "platform/device/Location.h"

#include "platform/device/Permissions.h"
#include "platform/storage/Settings.h"

namespace platform {

void requestLocation(std::function<void(std::variant<Place, LocationError>)> done) {
    permissions::request(Permission::location, [done = std::move(done)](bool granted) {
        if (!granted || !settings().boolean("location.known")) {
            done(granted ? LocationError::unknown : LocationError::denied);
            return;
        }
        done(Place{.latitude = settings().number("location.latitude"),
                   .longitude = settings().number("location.longitude"),
                   .country = settings().text("location.country"),
                   .province = settings().text("location.province"),
                   .city = settings().text("location.city"),
                   .district = settings().text("location.district"),
                   .street = settings().text("location.street")});
    });
}

}  // namespace platform
