/*
 * Reads the audio route at construction and again when a device comes or goes, keeps the answer in
 * an atomic flag and posts it to observers.
 */
#include "framework/liveroom/api/KeluSpeakerHelper.h"

#include "framework/xplatform/common/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/device/Machine.h"

namespace {

constexpr char tag[] = "SpeakerHelper";

bool routeHasHeadSet() {
    // The names must follow the order of the AudioRoute values, and at() throws for a route
    // without one.
    constexpr std::array names{"speaker", "headphones", "bluetooth"};
    const platform::AudioRoute route = platform::machine().audioRoute.get();
    KELU_NOTICE(tag, "output: %s", names.at(static_cast<std::size_t>(route)));
    return route != platform::AudioRoute::speaker;
}

}  // namespace

KeluSpeakerHelper::KeluSpeakerHelper()
    : hasHeadSet_(routeHasHeadSet()),
      routeChanges_(platform::audioSession().routeChange.connect(
          [this](platform::AudioRouteChange reason) { handleAudioRouteChanged(reason); })) {}

void KeluSpeakerHelper::handleAudioRouteChanged(platform::AudioRouteChange reason) {
    using enum platform::AudioRouteChange;
    // Other reasons are only logged, and the flag keeps its value.
    if (reason == newDeviceAvailable || reason == oldDeviceUnavailable) {
        hasHeadSet_ = routeHasHeadSet();
        platform::notificationCenter().post(changedNotification, hasHeadSet());
    }
    KELU_NOTICE(tag, "%s, reason: %ld, has head set: %d", "-[KeluSpeakerHelper handleAudioRouteChanged:]",
                reason, hasHeadSet_);
}
