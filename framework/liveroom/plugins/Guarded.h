// A shared object that one thread may replace while others use it. Any thread.
#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace demo {

template <typename Object>
class Guarded {
public:
    explicit Guarded(std::shared_ptr<Object> object = nullptr) : object_(std::move(object)) {}

    /// The result stays valid, whatever happens here meanwhile.
    std::shared_ptr<Object> Get() const {
        const std::lock_guard lock(mutex_);
        return object_;
    }

    std::shared_ptr<Object> Exchange(std::shared_ptr<Object> object) {
        const std::lock_guard lock(mutex_);
        return std::exchange(object_, std::move(object));
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<Object> object_;
};

/// A client of the engine, which goes back once: on request, or with its holder. The engine's Destroy waits
/// for a delivery under way, and ignores one that began with a pointer taken just before.
template <typename Client>
class EngineClient : public Guarded<Client> {
public:
    using Guarded<Client>::Guarded;
    ~EngineClient() { Destroy(); }

    void Destroy() {
        if (const auto client = this->Exchange(nullptr)) {
            client->Destroy();
        }
    }
};

}  // namespace demo
