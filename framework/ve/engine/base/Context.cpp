#include "framework/ve/engine/base/Context.h"

namespace AVE {

platform::Subscription CContext::AddVideoListener(VideoListener listener) {
    if (videoListeners_++ >= maxVideoListeners) {
        return {};
    }
    return videoTick_.connect(std::move(listener));
}

}  // namespace AVE
