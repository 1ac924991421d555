/*
 * Keeps the latest picture under a mutex and signals each replacement.
 */
#include "platform/media/ViewHandle.h"

#include <utility>

namespace platform {

void ViewHandle::present(PixelBufferPtr picture, ContentMode mode) {
    {
        const std::lock_guard lock(mutex_);
        content_ = {std::move(picture), mode};
    }
    // Outside the lock, since a listener may call content(), which takes the same mutex.
    contentChanged_.notify();
}

ViewHandle::Content ViewHandle::content() const {
    const std::lock_guard lock(mutex_);
    return content_;
}

Subscription ViewHandle::onContentChanged(std::function<void()> changed) {
    return contentChanged_.connect(std::move(changed));
}

}  // namespace platform
