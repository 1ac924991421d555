#include "framework/xplatform/common/Task.h"

#include <cstdlib>
#include <future>
#include <set>

#include <openssl/crypto.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include "platform/core/SerialQueue.h"

namespace kelu {
namespace {

thread_local CKELUTaskBase* currentTask = nullptr;

/// A write to a closed connection must fail, not end the host's process.
void blockBrokenPipeSignal() {
    sigset_t signals;
    ::sigemptyset(&signals);
    ::sigaddset(&signals, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

}  // namespace

/// The cores are never destroyed, so their tasks are ended here when the process exits.
class RunningTasks {
public:
    static RunningTasks& Get() {
        static auto* const instance = new RunningTasks;
        return *instance;
    }

    /// False once the process is exiting.
    bool Add(CKELUTaskBase* task) {
        const std::lock_guard lock(mutex_);
        if (!exiting_) {
            tasks_.insert(task);
            ++threadCount_;
        }
        return !exiting_;
    }

    void Remove(CKELUTaskBase* task) {
        const std::lock_guard lock(mutex_);
        tasks_.erase(task);
    }

    void ThreadEnded() {
        const std::lock_guard lock(mutex_);
        --threadCount_;
        ended_.notify_all();
    }

    /// Waits for the calls that are queued, and for those that they hand on to other tasks.
    void Drain() {
        constexpr int longestChainOfTasks = 3;
        const auto deadline = std::chrono::steady_clock::now() + exitPatience;
        for (int round = 0; round < longestChainOfTasks; ++round) {
            // The promise is broken, which ends the wait, when the last call that shares it is gone.
            auto marker = std::make_shared<std::promise<void>>();
            const std::future<void> passed = marker->get_future();
            {
                const std::lock_guard lock(mutex_);
                for (CKELUTaskBase* task : tasks_) {
                    task->PushTask([marker] {});
                }
            }
            marker.reset();
            passed.wait_until(deadline);
        }
    }

private:
    /// A call may be stuck in the resolver, or wait for a main thread that is already leaving.
    static constexpr std::chrono::seconds exitPatience{5};

    RunningTasks() {
        // Exit handlers run in reverse order: OpenSSL registers its own here, and so outlasts the tasks.
        OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
        std::atexit([] { Get().StopAll(); });
    }

    void StopAll() {
        std::unique_lock lock(mutex_);
        exiting_ = true;
        for (CKELUTaskBase* task : tasks_) {
            task->RequestStop();
        }
        if (currentTask == nullptr &&
            ended_.wait_for(lock, exitPatience, [this] { return threadCount_ == 0; })) {
            const auto finished = std::exchange(tasks_, {});
            lock.unlock();
            for (CKELUTaskBase* task : finished) {
                task->Stop();
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable ended_;
    std::set<CKELUTaskBase*> tasks_;
    int threadCount_ = 0;
    bool exiting_ = false;
};

namespace {

/// A released engine shuts down on the tasks, and must have done so before the GL driver's exit handlers run.
/// Those are registered late, and so run early; only the main thread's own objects end before them.
struct DrainAtExit {
    ~DrainAtExit() { RunningTasks::Get().Drain(); }
};

[[maybe_unused]] const bool drainsAtExit = [] {
    if (::gettid() == ::getpid()) {
        thread_local const DrainAtExit guard;
    }
    return true;
}();

}  // namespace

std::uint32_t keluthread_selfid() {
    return static_cast<std::uint32_t>(::gettid());
}

CKELUTaskBase::CKELUTaskBase(std::string name) : name_(std::move(name)) {}

CKELUTaskBase::~CKELUTaskBase() {
    Stop();
    if (IsCurrent()) {
        currentTask = nullptr;
        const std::lock_guard lock(threadMutex_);
        thread_.detach();
    }
    RunningTasks::Get().Remove(this);
}

void CKELUTaskBase::Start() {
    if (started_ || IsCurrent()) {
        return;
    }
    const std::lock_guard lock(threadMutex_);
    if (started_) {
        return;
    }
    if (thread_.joinable()) {
        thread_.join();
    }
    loop_->Open();
    if (!RunningTasks::Get().Add(this)) {
        loop_->Close();
        return;
    }
    started_ = true;
    thread_ = std::thread([this, name = name_, loop = loop_] {
        platform::setThreadName(name);
        blockBrokenPipeSignal();
        currentTask = this;
        loop->Run();
        RunningTasks::Get().ThreadEnded();
    });
}

void CKELUTaskBase::RequestStop() {
    started_ = false;
    loop_->Close();
}

void CKELUTaskBase::Stop() {
    if (IsCurrent()) {
        RequestStop();
        return;
    }
    const std::lock_guard lock(threadMutex_);
    RequestStop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

CKELUTaskBase* CKELUTaskBase::GetCurrentTask() {
    return currentTask;
}

TaskId CKELUTaskBase::PushTask(CScopeCall call) {
    return loop_->Post(std::move(call));
}

TaskId CKELUTaskBase::PushDelayTask(CScopeCall call, std::uint32_t delayMs, Mode mode) {
    return loop_->PostDelayed(std::move(call), std::chrono::milliseconds{delayMs}, mode == Mode::periodic);
}

}  // namespace kelu
