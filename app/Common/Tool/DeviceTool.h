// Facts about the machine and the app, the network's addresses and counters, and local folders.
// Any thread, except for the orientation, which belongs to the main thread.
#pragma once

#include <QString>
#include <filesystem>
#include <functional>

#include <netinet/in.h>

namespace kx::DeviceTool {

/// The kind of device: the machine identifier without its generation.
QString deviceModel();
QString getMachine();
QString systemVersion();
QString appVersion();
QString appBuild();
QString deviceID();

/// "10.3.1" is 10.31.
double getFloatFromVersion(const QString& version);

bool DeviceLessThanIPhone4s();
bool DeviceLessThanIPad3();
bool DeviceLessIPhone4sIPad3();

/// The volume of the app's own playback, from 0 to 1.
double getSystemVolume();
void setSystemVolume(double volume);

bool isAllowedNotification();

/// How the window is turned. The program installs it once it has a window; until then the interface
/// is portrait and cannot be turned.
struct OrientationControl {
    std::function<bool()> isPortrait;
    std::function<void(bool landscape)> turn;
};
void setOrientationControl(OrientationControl control);

bool isPortrait();
void toFullScreen(bool landscape);

/// Bytes received and sent over every active interface; over loopback, those of the app's own connections
/// (see platform::Machine::trafficBytes). Take the difference of two readings.
qint64 getInterfaceBytes();

QString formatIPV4Address(const in_addr& address);
QString formatIPV6Address(const in6_addr& address);

/// The address to connect to for a host, in the family that the network needs; absent if it does not
/// resolve. Blocks while a name is looked up.
QString getIPV6(const QString& host);

/// Whether an interface other than loopback has an IPv6 address beyond its link-local one.
bool isIPV6();

/// Creates an owner-only folder, without its parents, and marks it for backup tools to pass over.
bool createFolderWithoutBackup(const std::filesystem::path& folder);

/// Both swallow every error.
void createLocalPath(const std::filesystem::path& folder);
void deleteLocalFileWithFilePath(const std::filesystem::path& path);

}  // namespace kx::DeviceTool
