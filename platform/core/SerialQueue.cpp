#include "platform/core/SerialQueue.h"

#include <algorithm>
#include <cstdlib>
#include <future>
#include <list>

#include <pthread.h>
#include <unistd.h>

#include "platform/core/JobList.h"

namespace platform {
namespace {

constexpr std::size_t longestThreadNameBytes = 15;
constexpr std::chrono::hours longestSleep{1};
constexpr std::chrono::seconds longestWaitAtExit{5};

// Keeps the background jobs' threads, so that exit does not pull the libraries from under one that still
// runs, nor from under one that has finished its job but is still ending.
class BackgroundJobs {
public:
    static BackgroundJobs& shared() {
        static auto& instance = *new BackgroundJobs;
        return instance;
    }

    void run(Job job) {
        const std::lock_guard lock(mutex_);
        joinFinished();
        Worker& worker = workers_.emplace_back();
        try {
            worker.thread = std::thread([this, &worker, job = std::move(job)]() mutable {
                setThreadName("background");
                std::exchange(job, nullptr)();
                const std::lock_guard finished(mutex_);
                worker.finished = true;
                idle_.notify_all();
            });
        } catch (...) {
            workers_.pop_back();
            throw;
        }
    }

private:
    struct Worker {
        std::thread thread;
        bool finished = false;
    };

    BackgroundJobs() {
        std::atexit([] { shared().waitUntilIdle(); });
    }

    void waitUntilIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait_for(lock, longestWaitAtExit,
                       [this] { return std::ranges::all_of(workers_, &Worker::finished); });
        joinFinished();
        // Those still running after the wait are left to the end of the process.
        for (Worker& worker : workers_) {
            worker.thread.detach();
        }
    }

    // A finished worker has let go of the lock, so joining it under the lock only waits for its end.
    void joinFinished() {
        std::erase_if(workers_, [](Worker& worker) {
            if (worker.finished && worker.thread.joinable()) {
                worker.thread.join();
            }
            return worker.finished;
        });
    }

    std::mutex mutex_;
    std::condition_variable idle_;
    std::list<Worker> workers_;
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
