#include "framework/xplatform/common/SocketEvent.h"

#include <poll.h>

#include "framework/xplatform/common/Task.h"

namespace kelu {

bool CKeluSocketEvent::Attach(int descriptor, int events, Handler handler) {
    Detach();
    const CKELUTaskBase* task = CKELUTaskBase::GetCurrentTask();
    if (task == nullptr || descriptor < 0) {
        return false;
    }
    const int wanted =
        ((events & socketRead) != 0 ? POLLIN : 0) | ((events & socketWrite) != 0 ? POLLOUT : 0);
    loop_ = task->GetLoop();
    id_ = loop_->Watch(descriptor, static_cast<short>(wanted), [handler = std::move(handler)](short ready) {
        constexpr int broken = POLLERR | POLLHUP | POLLNVAL;
        handler(((ready & (POLLIN | broken)) != 0 ? socketRead : 0) |
                ((ready & (POLLOUT | broken)) != 0 ? socketWrite : 0));
    });
    return true;
}

void CKeluSocketEvent::Detach() {
    if (const auto loop = std::exchange(loop_, nullptr)) {
        loop->Unwatch(id_);
    }
}

}  // namespace kelu
