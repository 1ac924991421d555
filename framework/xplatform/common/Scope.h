// Binds deferred calls to the life of the object that holds a CScopeSource. Any thread.
//
// Make the source the last member, so that it goes first. Its end waits for bound calls that are running
// on other threads, so the owner must not die while it holds a lock that those calls take.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace kelu {

/// A deferred call, usually the result of CScopeSource::Bind.
using CScopeCall = std::function<void()>;

/// What a source and its bound calls share: whether the owner lives, and who is inside it.
class CScopeHolder {
public:
    /// True if the owner lives; then Leave must follow.
    bool Enter();
    void Leave();
    void Clear();

private:
    std::mutex mutex_;
    std::condition_variable left_;
    std::vector<std::thread::id> inside_;
    bool alive_ = true;
};

class CScopeSource {
public:
    CScopeSource() = default;
    CScopeSource(const CScopeSource&) = delete;
    CScopeSource& operator=(const CScopeSource&) = delete;
    ~CScopeSource() { holder_->Clear(); }

    /// A callable that forwards to `callback` while the owner lives, and does nothing afterwards.
    template <typename Callback>
    auto Bind(Callback callback) const {
        return [holder = Holder(), callback = std::move(callback)](auto&&... args) mutable {
            // The callback may destroy the object that stores this very lambda.
            if (const auto entered = holder; entered->Enter()) {
                callback(std::forward<decltype(args)>(args)...);
                entered->Leave();
            }
        };
    }

    /// The same for a callback that answers yes or no: once the owner is gone the answer is no.
    template <typename Callback>
    auto BindCheck(Callback callback) const {
        auto bound = Bind([callback = std::move(callback)](bool& answer, auto&&... args) mutable {
            answer = callback(std::forward<decltype(args)>(args)...);
        });
        return [bound = std::move(bound)](auto&&... args) mutable {
            bool answer = false;
            bound(answer, std::forward<decltype(args)>(args)...);
            return answer;
        };
    }

    /// Silences every call bound so far; calls bound later run.
    void Revoke();

private:
    std::shared_ptr<CScopeHolder> Holder() const;

    mutable std::mutex mutex_;
    std::shared_ptr<CScopeHolder> holder_ = std::make_shared<CScopeHolder>();
};

}  // namespace kelu
