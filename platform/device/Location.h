// Where the machine is. It has no receiver, so the answer comes from the settings ("location.*").
#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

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

bool locationServicesEnabled();

/// Asks for the permission if need be. Any thread; `done` runs later, on the main queue.
void requestLocation(std::function<void(std::variant<Place, LocationError>)> done);

/// The known places near a coordinate, or those that an address names; `done` runs as above.
using PlacesHandler = std::function<void(const std::vector<Place>& places)>;
void findPlacesAt(double latitude, double longitude, PlacesHandler done);
void findPlacesNamed(const std::string& address, PlacesHandler done);

}  // namespace platform
