// Calling back safely: optional callbacks, and later calls that die with their owner. Main thread.
#pragma once

#include <QPointer>
#include <functional>
#include <utility>

#include "platform/core/Queue.h"

namespace ui {

/// Calls `callback` if it is set. It takes a copy, so the callback may replace itself or its holder.
template <typename Signature, typename... Args>
void call(std::function<Signature> callback, Args&&... args) {
    if (callback) {
        callback(std::forward<Args>(args)...);
    }
}

/// A callable that forwards to `callback` while `owner` lives, and does nothing afterwards.
template <typename Callback>
auto guarded(QObject* owner, Callback callback) {
    return [alive = QPointer(owner), callback = std::move(callback)](auto&&... args) mutable {
        if (alive) {
            callback(std::forward<decltype(args)>(args)...);
        }
    };
}

/// Both run `job` on the main queue, unless `owner` has gone by then.
void post(QObject* owner, platform::Job job);
void after(QObject* owner, platform::Duration delay, platform::Job job);

}  // namespace ui
