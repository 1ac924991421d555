// Whom a set of callbacks belongs to; they are not called once the owner has gone. Main thread.
#pragma once

#include <QPointer>
#include <functional>

#include "platform/core/Lifetime.h"

namespace kx {

class Owner {
public:
    /// Nobody: the callbacks always run.
    Owner() = default;

    /// A page, a view or any other QObject.
    Owner(const QObject* object) : isAlive_([guard = QPointer(object)] { return !guard.isNull(); }) {}

    /// Any other object, through its Lifetime member; revoke() silences the callbacks too.
    Owner(const platform::Lifetime& lifetime)
        : isAlive_([confirm = lifetime.bind([](bool& alive) { alive = true; })]() mutable {
              bool alive = false;
              confirm(alive);
              return alive;
          }) {}

    bool isAlive() const { return !isAlive_ || isAlive_(); }

private:
    std::function<bool()> isAlive_;
};

}  // namespace kx
