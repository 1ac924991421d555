// A list of callbacks that any thread may join, leave and call.
//
// Callbacks run on the thread that emits, in the order of joining. A callback may join or leave, also
// itself, while it runs. One callback never runs on two threads at once.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/Subscription.h"

namespace platform {

template <typename... Args>
class Signal {
public:
    [[nodiscard]] Subscription connect(std::function<void(Args...)> callback) {
        auto slot = std::make_shared<Slot>();
        slot->callback = std::move(callback);
        const std::lock_guard lock(state_->mutex);
        state_->entries.push_back(slot);
        return Subscription([slot, weakState = std::weak_ptr(state_)] {
            if (const auto state = weakState.lock()) {
                const std::lock_guard stateLock(state->mutex);
                std::erase(state->entries, slot);
            }
            const std::lock_guard running(slot->running);
            slot->connected = false;
        });
    }

    void notify(Args... args) const {
        for (const auto& slot : snapshot()) {
            const std::lock_guard running(slot->running);
            if (slot->connected) {
                slot->callback(args...);
            }
        }
    }

private:
    struct Slot {
        std::recursive_mutex running;
        bool connected = true;
        std::function<void(Args...)> callback;
    };
    struct State {
        std::mutex mutex;
        std::vector<std::shared_ptr<Slot>> entries;
    };

    std::vector<std::shared_ptr<Slot>> snapshot() const {
        const std::lock_guard lock(state_->mutex);
        return state_->entries;
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace platform
