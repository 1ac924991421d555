/*
 * Answers questions about the device and its network, and handles local folders. The facts come as
 * text from platform::machine(), and the model checks build on the identifier from getMachine().
 * Network queries read lists from the C library, held by UniqueHandle so that every return path
 * frees them. The volume and the orientation callbacks are the only state kept here: the volume is
 * atomic, while the callbacks have no lock.
 */
#include "app/Common/Tool/DeviceTool.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <array>
#include <atomic>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <sys/stat.h>

#include "app/Common/Log/Logger.h"
#include "app/Common/Tool/KXDeviceID.h"
#include "platform/core/UniqueHandle.h"
#include "platform/device/Machine.h"
#include "platform/device/Permissions.h"
#include "platform/storage/Files.h"

namespace kx::DeviceTool {
namespace {

constexpr auto noBackupMarker = ".nobackup";

std::atomic<double> playbackVolume = 1.0;

QString fact(std::string platform::DeviceFacts::*member) {
    return QString::fromStdString(platform::machine().facts.get().*member);
}

OrientationControl& orientationControl() {
    static auto* control = new OrientationControl;
    return *control;
}

QString formatAddress(int family, const void* address) {
    // INET6_ADDRSTRLEN covers the longest IPv6 text with its terminator, and so any IPv4 text.
    std::array<char, INET6_ADDRSTRLEN> text{};
    return inet_ntop(family, address, text.data(), text.size());
}

// The caller must have checked that the family is AF_INET6.
const in6_addr& ipv6AddressOf(const sockaddr* address) {
    return reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
}

}  // namespace

QString deviceModel() {
    // Cuts a final "digits,digits": "iPad3,1" gives "iPad". An identifier without that ending
    // stays whole.
    return getMachine().remove(QRegularExpression(R"(\d+,\d+$)"));
}

QString getMachine() {
    return fact(&platform::DeviceFacts::model);
}

QString systemVersion() {
    return fact(&platform::DeviceFacts::systemVersion);
}

QString appVersion() {
    return fact(&platform::DeviceFacts::appVersion);
}

QString appBuild() {
    return fact(&platform::DeviceFacts::appBuild);
}

QString deviceID() {
    return KXDeviceID::value();
}

// Digits after the first point become decimals and further points are skipped: "10.3.1" runs
// through 1, 10, 10.3 and 10.31. The sum is kept as a float, so compare the result with a
// tolerance. Text without digits gives 0.
double getFloatFromVersion(const QString& version) {
    float result = 0;
    float divisor = 10;
    bool afterPoint = false;
    for (const QChar character : version) {
        afterPoint = afterPoint || character == '.';
        if (character < '0' || character > '9') {
            continue;
        }
        const auto digit = static_cast<float>(character.digitValue());
        if (afterPoint) {
            result += digit / divisor;
            divisor *= 10;
        } else {
            result = result * 10 + digit;
        }
    }
    return result;
}

bool DeviceLessThanIPhone4s() {
    // Identifiers are matched whole, so a device that is not listed gives false, whatever its age.
    return QStringList{"iPhone3,1", "iPhone3,2", "iPhone3,3", "iPhone4,1"}.contains(getMachine());
}

bool DeviceLessThanIPad3() {
    return QStringList{"iPad1,1", "iPad2,1", "iPad3,1", "iPad3,2", "iPad3,3", "iPad3,4", "iPad3,5", "iPad3,6"}
        .contains(getMachine());
}

bool DeviceLessIPhone4sIPad3() {
    return DeviceLessThanIPhone4s() || DeviceLessThanIPad3();
}

double getSystemVolume() {
    return playbackVolume;
}

void setSystemVolume(double volume) {
    playbackVolume = std::clamp(volume, 0.0, 1.0);
}

bool isAllowedNotification() {
    return platform::permissions::status(platform::Permission::notifications) ==
           platform::PermissionStatus::granted;
}

void setOrientationControl(OrientationControl control) {
    orientationControl() = std::move(control);
}

bool isPortrait() {
    // With no callback installed the left side is true, so the empty function is not called.
    return !orientationControl().isPortrait || orientationControl().isPortrait();
}

void toFullScreen(bool landscape) {
    if (orientationControl().turn) {
        orientationControl().turn(landscape);
    }
}

qint64 getInterfaceBytes() {
    return static_cast<qint64>(platform::machine().trafficBytes());
}

QString formatIPV4Address(const in_addr& address) {
    return formatAddress(AF_INET, &address);
}

QString formatIPV6Address(const in6_addr& address) {
    return formatAddress(AF_INET6, &address);
}

QString getIPV6(const QString& host) {
    if (host.isNull()) {
        return {};
    }
    // AI_ADDRCONFIG leaves out families for which the machine has no address, and SOCK_STREAM
    // keeps an address from being listed once per socket type.
    const addrinfo hints{
        .ai_flags = AI_V4MAPPED | AI_ADDRCONFIG, .ai_family = AF_UNSPEC, .ai_socktype = SOCK_STREAM};
    addrinfo* found = nullptr;
    // The port stands for the service "http", whose name a machine without /etc/services does not know.
    if (const int error = getaddrinfo(host.toUtf8().constData(), "80", &hints, &found); error != 0) {
        logLine(QString("getaddrinfo failed %1").arg(error));
        return {};
    }
    const platform::UniqueHandle<addrinfo, freeaddrinfo> first(found);
    // Takes the first result, which the resolver ranks highest. The family decides how the socket
    // address is read, and the text is copied before the list is freed.
    const QString address =
        first->ai_family == AF_INET6
            ? formatIPV6Address(ipv6AddressOf(first->ai_addr))
            : formatIPV4Address(reinterpret_cast<const sockaddr_in*>(first->ai_addr)->sin_addr);
    logLine("getaddrinfo ok " + address);
    return address;
}

bool isIPV6() {
    ifaddrs* found = nullptr;
    if (getifaddrs(&found) != 0) {
        return false;
    }
    const platform::UniqueHandle<ifaddrs, freeifaddrs> list(found);
    for (const ifaddrs* entry = list.get(); entry != nullptr; entry = entry->ifa_next) {
        // An interface may come without an address, so the pointer is tested before the family.
        if (entry->ifa_addr != nullptr && entry->ifa_addr->sa_family == AF_INET6 &&
            (entry->ifa_flags & IFF_LOOPBACK) == 0 &&
            !IN6_IS_ADDR_LINKLOCAL(&ipv6AddressOf(entry->ifa_addr))) {
            return true;
        }
    }
    return false;
}

bool createFolderWithoutBackup(const std::filesystem::path& folder) {
    // mkdir() fails on a folder that exists, so such a folder gives false and gets no marker.
    return mkdir(folder.c_str(), S_IRWXU) == 0 && platform::writeFile(folder / noBackupMarker, "");
}

void createLocalPath(const std::filesystem::path& folder) {
    if (createFolderWithoutBackup(folder)) {
        logInfo("创建目录并设置不备份成功");
    }
}

void deleteLocalFileWithFilePath(const std::filesystem::path& path) {
    std::error_code ignored;
    // With an error_code a failure is reported without throwing. A folder goes with its contents,
    // and a missing path is no error.
    std::filesystem::remove_all(path, ignored);
}

}  // namespace kx::DeviceTool
