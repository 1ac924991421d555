#include "platform/core/SerialQueue.h"

#include <cstdlib>
#include <future>

#include <pthread.h>
#include <unistd.h>

#include "platform/core/JobList.h"

namespace platform {
namespace {

constexpr std::size_t longestThreadNameBytes = 15;
constexpr std::chrono::hours longestSleep{1};
constexpr std::chrono::seconds longestWaitAtExit{5};

// Counts the background jobs, so that exit does not pull the libraries from under one that still runs.
class BackgroundJobs {
public:
    static BackgroundJobs& shared() {
        static auto& instance = *new BackgroundJobs;
        return instance;
    }

    void run(Job job) {
        const std::lock_guard lock(mutex_);
        ++running_;
        std::thread([this, job = std::move(job)]() mutable {
            setThreadName("background");
            std::exchange(job, nullptr)();
            const std::lock_guard finished(mutex_);
            --running_;
            idle_.notify_all();
        }).detach();
    }

private:
    BackgroundJobs() {
        std::atexit([] { shared().waitUntilIdle(); });
    }

    void waitUntilIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait_for(lock, longestWaitAtExit, [this] { return running_ == 0; });
    }

    std::mutex mutex_;
    std::condition_variable idle_;
    int running_ = 0;
};

}  // namespace

SerialQueue::SerialQueue(std::string name)
    : thread_([jobs = jobs_, name = std::move(name)] {
          setThreadName(name);
          jobs->runner = gettid();
          while (jobs->waitForWork(longestSleep)) {
              jobs->runPending();
          }
      }) {}

SerialQueue::~SerialQueue() {
    jobs_->close();
    if (isCurrent()) {
        thread_.detach();
    } else {
        thread_.join();
    }
}

void SerialQueue::sync(const Job& job) {
    if (isCurrent()) {
        job();
        return;
    }
    const auto task = std::make_shared<std::packaged_task<void()>>(std::cref(job));
    auto done = task->get_future();
    post([task] { (*task)(); });
    done.get();
}

void runInBackground(Job job) {
    BackgroundJobs::shared().run(std::move(job));
}

void setThreadName(const std::string& name) {
    const std::size_t skipped = name.size() - std::min(name.size(), longestThreadNameBytes);
    pthread_setname_np(pthread_self(), name.c_str() + skipped);
}

}  // namespace platform
