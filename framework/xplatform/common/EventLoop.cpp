/*
 * Runs one thread's posted calls, timers and socket handlers in rounds. Other threads change the
 * queues under mutex_ and then write to an eventfd, which ends the poll that the loop sleeps in.
 * Run's thread takes work out under the same mutex but runs it unlocked, so a call or handler may
 * itself post, cancel, watch or close. Calls and watches draw their ids from one counter that only
 * grows.
 */
#include "framework/xplatform/common/EventLoop.h"

#include <algorithm>
#include <limits>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>

#include "framework/xplatform/common/Log.h"

namespace kelu {
namespace {

constexpr char tag[] = "Task";
constexpr std::size_t maxWaitingCalls = 1 << 20;

}  // namespace

EventLoop::EventLoop() : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

// `store` runs under the lock and only for an admitted call. The id is raised before it is used,
// so the first is 1 and 0 can mean refusal.
TaskId EventLoop::Admit(const CScopeCall& call, const std::function<void(TaskId)>& store) {
    if (!call) {
        KELU_ERROR(tag, "push task illegal argument!");
        return 0;
    }
    std::unique_lock lock(mutex_);
    if (closed_) {
        return 0;
    }
    if (immediate_.size() + delayed_.size() >= maxWaitingCalls) {
        // Logging takes locks and may push a call of its own, so the mutex is released first.
        lock.unlock();
        KELU_ERROR(tag, "not enough space to place more task!");
        return 0;
    }
    store(++lastId_);
    Wake();
    return lastId_;
}

TaskId EventLoop::Post(CScopeCall call) {
    // The call is moved only once admitted. A refused one stays in the parameter and dies after
    // Admit has unlocked.
    return Admit(call, [&](TaskId) { immediate_.push_back(std::move(call)); });
}

TaskId EventLoop::PostDelayed(CScopeCall call, platform::Duration delay, bool periodic) {
    const auto due = platform::clock::now() + delay;
    return Admit(call, [&](TaskId id) {
        Delayed& entry = delayed_[{due, id}];
        entry.call = std::make_shared<CScopeCall>(std::move(call));
        if (periodic) {
            // TakeDueCall divides by the period, so it must not be 0.
            entry.period = std::max<platform::Duration>(delay, std::chrono::milliseconds{1});
        }
    });
}

// What a call has captured may post or cancel as it dies, so calls are always released outside the lock.
void EventLoop::Cancel(TaskId id) {
    // Declared before the lock, hence destroyed after it. The same order serves in Unwatch and at
    // the end of Run.
    decltype(delayed_)::node_type cancelled;
    const std::lock_guard lock(mutex_);
    // The map is sorted by due time, so an id needs a full scan. Immediate calls are not searched,
    // and an unknown id changes nothing.
    const auto found = std::ranges::find(delayed_, id, [](const auto& entry) { return entry.first.second; });
    if (found != delayed_.end()) {
        cancelled = delayed_.extract(found);
    }
}

TaskId EventLoop::Watch(int descriptor, short events, SocketHandler handler) {
    const std::lock_guard lock(mutex_);
    watched_[++lastId_] = {descriptor, events, std::make_shared<SocketHandler>(std::move(handler))};
    // A poll in progress does not know the new descriptor; waking it makes the next round collect
    // the list again.
    Wake();
    return lastId_;
}

void EventLoop::Unwatch(TaskId id) {
    decltype(watched_)::node_type removed;
    const std::lock_guard lock(mutex_);
    removed = watched_.extract(id);
    Wake();
}

void EventLoop::Close() {
    const std::lock_guard lock(mutex_);
    closed_ = true;
    Wake();
}

void EventLoop::Open() {
    const std::lock_guard lock(mutex_);
    closed_ = false;
}

void EventLoop::Run() {
    // A poll timeout worked out before a clock jump no longer fits, so a jump starts a new round.
    const auto jumps = platform::clock::onJump([this] { Wake(); });
    while (RunImmediateCalls()) {
        RunDueCalls();
        WaitAndServeSockets();
    }
    decltype(delayed_) dropped;
    const std::lock_guard lock(mutex_);
    dropped.swap(delayed_);
}

// Calls posted meanwhile wait for the next round, so that a busy queue starves neither timers nor sockets.
bool EventLoop::RunImmediateCalls() {
    std::unique_lock lock(mutex_);
    // The queue and closed_ are read under one lock, so calls admitted before Close are in this
    // last batch and still run.
    auto calls = std::exchange(immediate_, {});
    const bool goOn = !closed_;
    lock.unlock();
    for (; !calls.empty(); calls.pop_front()) {
        calls.front()();
    }
    return goOn;
}

void EventLoop::RunDueCalls() {
    const auto now = platform::clock::now();
    std::unique_lock lock(mutex_);
    // A call posted with no delay by a due call gets a higher id and waits for the next round;
    // otherwise it could keep this loop running forever.
    const TaskId newest = lastId_;
    lock.unlock();
    while (const auto call = TakeDueCall(now, newest)) {
        (*call)();
    }
}

// One at a time, because each call may cancel the next.
std::shared_ptr<CScopeCall> EventLoop::TakeDueCall(platform::TimePoint now, TaskId newest) {
    const std::lock_guard lock(mutex_);
    if (closed_ || delayed_.empty()) {
        return nullptr;
    }
    const auto [due, id] = delayed_.begin()->first;
    if (due > now || id > newest) {
        return nullptr;
    }
    auto node = delayed_.extract(delayed_.begin());
    // The shared pointer keeps the call alive while it runs, even if it cancels itself.
    auto call = node.mapped().call;
    // With due 100, period 30 and now 175, 75 / 30 + 1 = 3 periods are added: the next firing is
    // at 190, and those at 130 and 160 are skipped. The result lies after `now`, so a timer fires
    // at most once a round.
    if (const auto period = node.mapped().period) {
        // The phase is kept, and missed firings are not made up for.
        node.key().first = due + *period * ((now - due) / *period + 1);
        delayed_.insert(std::move(node));
    }
    return call;
}

// Gives poll's timeout, where 0 returns at once and -1 waits without limit. The caller holds the
// mutex.
int EventLoop::WaitTimeMs() const {
    if (closed_ || !immediate_.empty()) {
        return 0;
    }
    if (delayed_.empty()) {
        return -1;
    }
    const auto left = delayed_.begin()->first.first - platform::clock::now();
    // Rounded up, since 0.4 ms cut to 0 would make the loop spin until the call is due. Overdue
    // calls give 0.
    return static_cast<int>(std::clamp<std::int64_t>(
        std::chrono::ceil<std::chrono::milliseconds>(left).count(), 0, std::numeric_limits<int>::max()));
}

void EventLoop::WaitAndServeSockets() {
    std::vector<pollfd> descriptors;
    std::vector<TaskId> ids;
    std::unique_lock lock(mutex_);
    for (const auto& [id, watched] : watched_) {
        descriptors.push_back({watched.descriptor, watched.events, 0});
        ids.push_back(id);
    }
    // The eventfd goes last, so that index i means the same watch in `ids` and `descriptors`. A
    // wake that comes between unlocking and poll is kept in its counter.
    descriptors.push_back({wake_.get(), POLLIN, 0});
    const int waitMs = WaitTimeMs();
    lock.unlock();

    if (::poll(descriptors.data(), descriptors.size(), waitMs) <= 0) {
        return;
    }
    if (eventfd_t wakes = 0; descriptors.back().revents != 0) {
        ::eventfd_read(wake_.get(), &wakes);
    }
    for (std::size_t index = 0; index < ids.size(); ++index) {
        if (descriptors[index].revents == 0) {
            continue;
        }
        lock.lock();
        // Looked up again because an earlier handler or another thread may have removed the watch
        // since the poll. The copied pointer keeps the handler alive during its call.
        const auto found = watched_.find(ids[index]);
        const auto handler = found != watched_.end() ? found->second.handler : nullptr;
        lock.unlock();
        if (handler) {
            (*handler)(descriptors[index].revents);
        }
    }
}

void EventLoop::Wake() const {
    ::eventfd_write(wake_.get(), 1);
}

}  // namespace kelu
