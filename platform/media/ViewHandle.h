// A place on the screen for moving pictures, which any thread may measure, draw into and release.
//
// A widget owns one, keeps its size current and paints its picture. Producers share it and never touch the
// widget; once the widget is gone they draw into nothing. The latest picture wins, whoever presented it.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "platform/core/Observable.h"
#include "platform/media/PixelBuffer.h"

namespace platform {

class ViewHandle {
public:
    struct Content {
        PixelBufferPtr picture;  ///< BGRA; null when there is nothing to show.
        ContentMode mode = ContentMode::fill;
    };

    /// In device pixels; empty until the widget has been laid out.
    Observable<Size> size;

    /// Shows a BGRA picture without copying it, so the caller must not write to it again.
    void present(PixelBufferPtr picture, ContentMode mode = ContentMode::fill);
    void clear() { present(nullptr); }

    Content content() const;

    /// `changed` runs on the presenting thread and must only schedule a repaint.
    [[nodiscard]] Subscription onContentChanged(std::function<void()> changed);

private:
    mutable std::mutex mutex_;
    Content content_;
    Signal<> contentChanged_;
};

using ViewHandlePtr = std::shared_ptr<ViewHandle>;

}  // namespace platform
