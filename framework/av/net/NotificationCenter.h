// Lets the services that notice a change tell those that react to it. Every signal is emitted on "mt".
//
// A receiver stays connected for as long as it keeps the subscription that connect() returns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/av/net/Pinger.h"
#include "platform/core/Signal.h"

namespace KELU::AV {

struct NotificationCenter {
    /// Whether any server answered, and the results, fastest first.
    platform::Signal<bool, const std::vector<PingServerResult>&> SpeedTestDidComplete;
    platform::Signal<bool> NetworkConnectionDidChange;
    platform::Signal<KELUNetType> NetTypeDidChange;
    /// Whether addresses came back, the addresses, and the number given to the query.
    platform::Signal<bool, const std::vector<std::string>&, std::uint32_t> LMDispatchQueryDidFinish;
    platform::Signal<bool> UseSpeakerPhoneDidChange;
    platform::Signal<bool> UseBluetoothDidChange;
};

}  // namespace KELU::AV
