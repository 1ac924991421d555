#include "platform/capture/AudioSession.h"

#include "platform/device/Machine.h"

namespace platform {
namespace {

struct RoutedSession : AudioSession {
    // The speaker is what remains when a device goes; any other route is one that has come.
    const Subscription routes = machine().audioRoute.watch([this](AudioRoute route) {
        routeChange.notify(route == AudioRoute::speaker ? AudioRouteChange::oldDeviceUnavailable
                                                        : AudioRouteChange::newDeviceAvailable);
    });
};

}  // namespace

AudioSession& audioSession() {
    static auto* const session = new RoutedSession;
    return *session;
}

}  // namespace platform
