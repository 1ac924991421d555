// What the API's operations take from the session. KXGlobalObject keeps it current. Main thread.
#pragma once

#include <memory>

#include "app/Network/Api/Models/KXUser.h"

namespace kx::KXAPITool {

struct Session {
    static constexpr qint64 phoneDeviceType = 1;
    static constexpr auto phoneIdentity = "iphone";

    qint64 deviceType = phoneDeviceType;
    QString deviceIdentity = phoneIdentity;
    std::weak_ptr<KXUser> user;

    // Each is absent while there is no user.
    QString token() const;
    QString uid() const;
    QString roomId() const;
};

Session& shareInstance();

}  // namespace kx::KXAPITool
