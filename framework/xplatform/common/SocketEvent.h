// Reports, for as long as it lasts, that one descriptor can be read or written.
//
// It lives on the task that calls Attach. The handler may detach or destroy it.
#pragma once

#include <functional>
#include <memory>

#include "framework/xplatform/common/EventLoop.h"

namespace kelu {

/// The bits of an event mask.
constexpr int socketRead = 2;
constexpr int socketWrite = 4;

class CKeluSocketEvent {
public:
    /// Receives the mask of what is ready. An error or a hang-up reads as both, whatever was asked for.
    using Handler = std::function<void(int ready)>;

    CKeluSocketEvent() = default;
    CKeluSocketEvent(const CKeluSocketEvent&) = delete;
    CKeluSocketEvent& operator=(const CKeluSocketEvent&) = delete;
    ~CKeluSocketEvent() { Detach(); }

    /// Replaces the earlier binding. False when the caller is no task.
    bool Attach(int descriptor, int events, Handler handler);
    void Detach();

private:
    std::shared_ptr<EventLoop> loop_;
    TaskId id_ = 0;
};

}  // namespace kelu
