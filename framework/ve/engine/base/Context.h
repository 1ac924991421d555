// What the modules of one engine share: the video tick, which the display clock raises on its own thread.
#pragma once

#include <atomic>
#include <functional>

#include "platform/core/Signal.h"

namespace AVE {

class CContext {
public:
    using VideoListener = std::function<void(double refreshTimeSeconds, double hostTimeSeconds)>;

    static constexpr int maxVideoListeners = 50;

    /// Listeners are called in the order of adding. The subscription is empty when the list is full.
    [[nodiscard]] platform::Subscription AddVideoListener(VideoListener listener);

    void OnVideoTick(double refreshTimeSeconds, double hostTimeSeconds) const {
        videoTick_.notify(refreshTimeSeconds, hostTimeSeconds);
    }

private:
    platform::Signal<double, double> videoTick_;
    std::atomic<int> videoListeners_ = 0;
};

}  // namespace AVE
