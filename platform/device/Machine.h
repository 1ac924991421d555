// What the process knows of the machine that it runs on and of its own state there. Any thread.
//
// Each value starts from the machine or the settings ("device.*"). The app's window keeps
// applicationState current; a test sets whatever it needs.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Observable.h"
#include "platform/core/Timer.h"

namespace platform {

struct DeviceFacts {
    std::string model;  ///< The hardware identifier, such as "x86_64".
    std::string name;   ///< The host name.
    std::string systemName;
    std::string systemVersion;
    std::string appName;
    std::string appVersion;
    std::string appBuild;
    std::string bundleIdentifier;

    bool operator==(const DeviceFacts&) const = default;
};

/// Background means minimised, never that the window has lost the focus.
enum class ApplicationState { foreground, background };

enum class Reachability { none, wifi, cellular };

enum class AudioRoute { speaker, headphones, bluetooth };

struct InterfaceCounters {
    std::string name;
    unsigned flags = 0;  ///< IFF_UP, IFF_RUNNING, IFF_LOOPBACK, ...
    std::uint64_t bytesReceived = 0;
    std::uint64_t bytesSent = 0;
    /// Loopback alone: what this process's own connections to this machine moved, from the first reading on.
    std::uint64_t ownBytesReceived = 0;
    std::uint64_t ownBytesSent = 0;
};

class Machine {
public:
    Observable<DeviceFacts> facts;
    Observable<ApplicationState> applicationState{ApplicationState::foreground};
    /// A cable counts as wifi. With the setting "auto" it follows the machine's interfaces.
    Observable<Reachability> reachability;
    Observable<AudioRoute> audioRoute;
    /// The window sets it just before it turns.
    Observable<bool> isLandscape;
    /// Set while the app asks that the screen stay awake.
    Observable<bool> idleTimerDisabled;

    /// The byte counters of every interface, loopback included.
    std::vector<InterfaceCounters> interfaceCounters() const;
    /// For tests; an empty function restores the kernel's counters.
    void setInterfaceCounterSource(std::function<std::vector<InterfaceCounters>()> source);

    /// The bytes received and sent over every active interface: over loopback, which the servers of this
    /// machine share with every program, those of this process's own connections. It grows from reading to
    /// reading by what each interface moved in between, so a counter that starts again from 0 adds no jump.
    /// Take the difference of two readings.
    std::uint64_t trafficBytes();

private:
    Machine();
    friend Machine& machine();

    mutable std::mutex mutex_;
    std::function<std::vector<InterfaceCounters>()> counterSource_;
    std::mutex trafficMutex_;
    std::map<std::string, InterfaceCounters, std::less<>> lastCounters_;
    std::uint64_t trafficBytes_ = 0;
    Timer reachabilityPoll_;
};

Machine& machine();

}  // namespace platform
