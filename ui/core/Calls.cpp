/*
 * Hands jobs to the platform's main queue, wrapped so that they do nothing once their owner is
 * gone.
 */
#include "ui/core/Calls.h"

#include "platform/core/MainQueue.h"

namespace ui {

void post(QObject* owner, platform::Job job) {
    platform::mainQueue().post(guarded(owner, std::move(job)));
}

void after(QObject* owner, platform::Duration delay, platform::Job job) {
    platform::mainQueue().postAfter(delay, guarded(owner, std::move(job)));
}

}  // namespace ui
