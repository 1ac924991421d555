// The app's one location service: where the machine is, and what that place is called. Main thread.
#pragma once

#include "app/Classes/Live/Location/Placemark.h"
#include "platform/device/Permissions.h"

namespace kx::LocationManager {

using CoordinateHandler = std::function<void(double latitude, double longitude)>;
using ErrorHandler = std::function<void(platform::LocationError error)>;

platform::PermissionStatus authorizationStatus();
bool locationServicesEnabled();

/// Replaces the running request. While location services are off it does nothing, and nobody is called.
void getGPSLocation(CoordinateHandler located, ErrorHandler failed = {});
void stop();

// Neither calls back when it finds nothing.
void getPlacemarkWithLatitude(double latitude, double longitude, std::function<void(const Placemark&)> found);
void getGPSLocationWithAddress(const QString& address, CoordinateHandler found);

}  // namespace kx::LocationManager
