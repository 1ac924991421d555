/*
 * Answers questions about location from the single place kept in the settings, read afresh for
 * each request. Both searches go through findPlaces(), which tests that place with a predicate and
 * posts a list of one or none to the main queue. requestLocation() asks for the permission first
 * and then reports the place or an error.
 */
#include "platform/device/Location.h"

#include <cmath>
#include <optional>

#include "platform/core/MainQueue.h"
#include "platform/device/Permissions.h"
#include "platform/storage/Settings.h"

namespace platform {
namespace {

/// About ten kilometres.
constexpr double nearbyDegrees = 0.1;

std::optional<Place> knownPlace() {
    // The flag tells a location that was never set from a real one at 0, 0.
    if (!settings().boolean("location.known")) {
        return std::nullopt;
    }
    return Place{.latitude = settings().number("location.latitude"),
                 .longitude = settings().number("location.longitude"),
                 .country = settings().text("location.country"),
                 .province = settings().text("location.province"),
                 .city = settings().text("location.city"),
                 .district = settings().text("location.district"),
                 .street = settings().text("location.street")};
}

// `matches` is used only before this returns, so the predicates may capture their caller's
// arguments by reference; `done` outlives the call and is moved into the job.
void findPlaces(const std::function<bool(const Place&)>& matches, PlacesHandler done) {
    std::vector<Place> places;
    if (const auto place = knownPlace(); place && matches(*place)) {
        places.push_back(*place);
    }
    mainQueue().post([places, done = std::move(done)] { done(places); });
}

}  // namespace

bool locationServicesEnabled() {
    return settings().boolean("location.enabled");
}

void requestLocation(std::function<void(std::variant<Place, LocationError>)> done) {
    permissions::request(Permission::location, [done = std::move(done)](bool granted) {
        // The place is read once the permission is answered, not when it was asked for. A refusal
        // gives `denied` even if a place is known.
        if (const auto place = knownPlace(); granted && place) {
            done(*place);
        } else {
            done(granted ? LocationError::unknown : LocationError::denied);
        }
    });
}

void findPlacesAt(double latitude, double longitude, PlacesHandler done) {
    const auto isNear = [&](const Place& place) {
        // Treats degrees as a flat plane: offsets of 0.03 and 0.04 are 0.05 apart and match, while
        // 0.1 and 0.1 are about 0.14 apart and do not.
        return std::hypot(place.latitude - latitude, place.longitude - longitude) <= nearbyDegrees;
    };
    findPlaces(isNear, std::move(done));
}

void findPlacesNamed(const std::string& address, PlacesHandler done) {
    const auto isNamed = [&](const Place& place) {
        const std::string whole = place.country + place.province + place.city + place.district + place.street;
        // An empty address would be found in every string, so it is ruled out. The parts are
        // joined without separators, so an address that spans two of them has to be written the
        // same way.
        return !address.empty() && whole.find(address) != std::string::npos;
    };
    findPlaces(isNamed, std::move(done));
}

}  // namespace platform
