// Where the machine is. It has no receiver, so the answer comes from the settings ("location.*").
#pragma once

#include <functional>
#include <string>
#include <variant>

namespace platform {

struct Place {
    double latitude = 0;
    double longitude = 0;
    std::string country;
    std::string province;
    std::string city;
    std::string district;
    std::string street;
};

enum class LocationError { unknown = 0, denied = 1 };

/// Asks for the permission if need be. Any thread; `done` runs later, on the main queue.
void requestLocation(std::function<void(std::variant<Place, LocationError>)> done);

}  // namespace platform
