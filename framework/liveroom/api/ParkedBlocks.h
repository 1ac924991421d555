// The completion blocks of one kind of request, waiting for their results. Main thread, except for Deliver.
#pragma once

#include <map>

#include "framework/xplatform/common/Log.h"
#include "platform/core/Lifetime.h"
#include "platform/core/MainQueue.h"

namespace KELU::LIVEROOM {

/// The key of a kind of which only one request waits at a time.
constexpr int onlyRequest = 0;

template <typename Key, typename Block>
class ParkedBlocks {
public:
    /// The warning is logged, with the key, when a block takes the place of one that still waits.
    explicit ParkedBlocks(const char* warning = nullptr) : warning_(warning) {}

    /// False for an empty block.
    bool Park(const Key& key, Block block) {
        if (!block) {
            return false;
        }
        if (!blocks_.insert_or_assign(key, std::move(block)).second && warning_ != nullptr) {
            if constexpr (std::is_integral_v<Key>) {
                KELU_WARNING("LRCBB", "%s %d", warning_, key);
            } else {
                KELU_WARNING("LRCBB", "%s %s", warning_, key);
            }
        }
        return true;
    }

    void Clear() { blocks_.clear(); }

    /// Calls the key's block, if there is one by then, on the main queue. The block is taken out first, so it
    /// may park another.
    template <typename... Args>
    void Deliver(Key key, Args... args) {
        platform::mainQueue().post(lifetime_.bind([this, key = std::move(key), ... args = std::move(args)] {
            if (const auto parked = blocks_.extract(key)) {
                parked.mapped()(args...);
            }
        }));
    }

private:
    const char* const warning_;
    std::map<Key, Block> blocks_;
    platform::Lifetime lifetime_;
};

}  // namespace KELU::LIVEROOM
