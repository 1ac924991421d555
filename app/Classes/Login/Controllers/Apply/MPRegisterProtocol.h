// Told when the application to become a host has ended. Main thread.
#pragma once

namespace kx {

class MPRegisterProtocol {
public:
    virtual ~MPRegisterProtocol() = default;
    /// The user has tapped "完成", and the application's pages have been closed.
    virtual void mpRegisterFinishClick() {}
};

}  // namespace kx
