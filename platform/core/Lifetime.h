// Binds callbacks to the life of the object that holds it as a member.
//
// A bound callback may be copied to and destroyed on any thread, but must be called on the thread that
// destroys the owner. Across threads, hold a std::weak_ptr to the owner instead.
#pragma once

#include <memory>
#include <utility>

namespace platform {

class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    /// A callable that forwards to `callback` while the owner lives, and does nothing afterwards.
    template <typename Callback>
    auto bind(Callback callback) const {
        return [alive = std::weak_ptr(token_), callback = std::move(callback)](auto&&... args) mutable {
            if (!alive.expired()) {
                callback(std::forward<decltype(args)>(args)...);
            }
        };
    }

    /// Silences every callback bound so far.
    void revoke() { token_ = std::make_shared<char>(); }

private:
    std::shared_ptr<char> token_ = std::make_shared<char>();
};

}  // namespace platform
