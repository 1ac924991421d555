/*
 * Runs web transfers on one thread, "web", around a curl multi handle. Calls from other threads
 * become jobs, which the loop runs before it lets curl work, finishes what is done and sleeps
 * until something happens. A transfer is entered first, waits for the trusted authorities, then
 * joins the multi handle or queues for a place, and is dropped when finished or cancelled. Only
 * the job list is locked; the transfers, the queue and its count belong to "web".
 */
#include "platform/net/WebClient.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/core/Queue.h"
#include "platform/core/SerialQueue.h"
#include "platform/net/WebTransfer.h"

namespace platform::net {

/// The thread "web" and its transfers.
class WebClient::Loop {
public:
    Loop() : multi_(curl_multi_init()) {
        curl_multi_setopt(multi_.get(), CURLMOPT_MAX_HOST_CONNECTIONS, maxHostConnections);
        curl_multi_setopt(multi_.get(), CURLMOPT_MAX_TOTAL_CONNECTIONS, maxConnections);
        // Started in the body, when the members declared after thread_, which run() uses, have
        // been initialized.
        thread_ = std::thread([this] { run(); });
    }
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;
    ~Loop() { stop(); }

    Id nextId() { return nextId_++; }

    /// Any thread.
    void post(Job job) {
        {
            const std::scoped_lock lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        // A wakeup that comes before the poll makes the next poll return at once, so a job posted
        // between runJobs() and the poll does not sit out the wait.
        curl_multi_wakeup(multi_.get());
    }

    void stop() {
        // Set by a job, so that only "web" touches the flag; jobs posted earlier still run.
        post([this] { isStopping_ = true; });
        // A thread cannot join itself, so a call on "web" only asks the loop to end.
        if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
            thread_.join();
        }
    }

    /// Thread "web", as are all that follow.
    void add(Id id, WebAsk ask, WebEvents events) {
        transfers_.emplace(id, Entry{std::make_unique<WebTransfer>(id, std::move(ask), std::move(events))});
        // The trust file is read on a thread of its own, and the answer comes back here.
        withTrustedAuthorities([this, id](const TrustedAuthorities& authorities) {
            // Posted even if the answer comes within the call, so begin() always runs on "web",
            // after add() has returned.
            post([this, id, authorities] { begin(id, authorities); });
        });
    }

    void cancel(Id id) {
        // The transfer may have finished before this job had its turn.
        if (transfers_.contains(id)) {
            drop(id);
        }
    }

private:
    struct Entry {
        std::unique_ptr<WebTransfer> transfer;
        bool isAdded = false;  ///< To the multi handle.
    };

    void begin(Id id, const TrustedAuthorities& authorities) {
        const auto found = transfers_.find(id);
        if (found == transfers_.end()) {
            return;  // Cancelled meanwhile.
        }
        if (!found->second.transfer->prepare(authorities)) {
            transfers_.erase(found);
            return;
        }
        // Only the id queues; the transfer stays in transfers_, where cancel() finds it. drop()
        // refills free places at once, so a newcomer that finds one overtakes nobody.
        if (found->second.transfer->mayWait() && waitingKindAdded_ >= maxWaitingKindConnections) {
            waiting_.push_back(id);
            return;
        }
        addToMulti(found->second);
    }

    void addToMulti(Entry& entry) {
        WebTransfer& transfer = *entry.transfer;
        if (curl_multi_add_handle(multi_.get(), transfer.handle()) != CURLM_OK) {
            // On failure the entry is erased, so callers must not touch it afterwards. The place
            // is counted only once curl has accepted the handle.
            transfer.fail(WebFailure::connection, "The request could not be made");
            transfers_.erase(transfer.id());
            return;
        }
        entry.isAdded = true;
        waitingKindAdded_ += transfer.mayWait() ? 1 : 0;
    }

    /// Removing a transfer that runs closes its connection; one that waited its turn lets the next go.
    void drop(Id id) {
        // The id must be present: cancel() checks for it, and finishDone() takes it from a living
        // transfer.
        const auto found = transfers_.find(id);
        Entry& entry = found->second;
        if (entry.isAdded) {
            // curl wants a handle out of the multi handle before it is cleaned up, so this
            // precedes the erasing.
            curl_multi_remove_handle(multi_.get(), entry.transfer->handle());
            waitingKindAdded_ -= entry.transfer->mayWait() ? 1 : 0;
        }
        transfers_.erase(found);
        // Ids cancelled while they queued are still in waiting_ and are passed over here. They
        // take no place, nor does a transfer that curl refuses, so the loop goes on until one is
        // filled or the queue is empty.
        while (waitingKindAdded_ < maxWaitingKindConnections && !waiting_.empty()) {
            const Id next = waiting_.front();
            waiting_.pop_front();
            if (const auto waiting = transfers_.find(next); waiting != transfers_.end()) {
                addToMulti(waiting->second);
            }
        }
    }

    void run() {
        setThreadName("web");
        while (!isStopping_) {
            runJobs();
            int running = 0;
            curl_multi_perform(multi_.get(), &running);
            finishDone();
            constexpr int longestWaitMs = 1000;
            curl_multi_poll(multi_.get(), nullptr, 0, longestWaitMs, nullptr);
        }
        // Transfers still open at the stop are taken out without a call to finish().
        for (auto& [id, entry] : transfers_) {
            if (entry.isAdded) {
                curl_multi_remove_handle(multi_.get(), entry.transfer->handle());
            }
        }
        transfers_.clear();
    }

    void runJobs() {
        std::vector<Job> jobs;
        {
            const std::scoped_lock lock(mutex_);
            // Swapped out so that jobs run unlocked and may post() themselves; what they post
            // waits for the next round.
            jobs.swap(jobs_);
        }
        for (const Job& job : jobs) {
            job();
        }
    }

    void finishDone() {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_.get(), &left)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            WebTransfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            const CURLcode code = message->data.result;
            if (transfer) {
                transfer->finish(code);
                // Comes last, because neither the transfer nor curl's message outlives it.
                drop(transfer->id());
            }
        }
    }

    UniqueHandle<CURLM, curl_multi_cleanup> multi_;
    std::thread thread_;
    std::atomic<Id> nextId_{1};
    std::mutex mutex_;
    std::vector<Job> jobs_;  ///< Guarded by the mutex.
    bool isStopping_ = false;
    std::unordered_map<Id, Entry> transfers_;
    /// Of those that may wait, each ready and in its turn.
    std::deque<Id> waiting_;
    // Counts the entries in the multi handle whose transfer may wait.
    long waitingKindAdded_ = 0;
};

WebClient& WebClient::shared() {
    // The static's initialization runs once even if several threads come first together, and sets
    // curl up before the loop uses it. The client is never deleted, so stop() is what ends its
    // thread.
    static auto* client = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return new WebClient;
    }();
    return *client;
}

WebClient::WebClient() : loop_(std::make_unique<Loop>()) {}

WebClient::~WebClient() = default;

WebClient::Id WebClient::start(WebAsk ask, WebEvents events) {
    // Drawn on the caller's thread, so the id is known before the transfer exists. A cancel() that
    // follows is posted behind the add and finds it.
    const Id id = loop_->nextId();
    loop_->post([loop = loop_.get(), id, ask = std::move(ask), events = std::move(events)]() mutable {
        loop->add(id, std::move(ask), std::move(events));
    });
    return id;
}

void WebClient::cancel(Id id) {
    loop_->post([loop = loop_.get(), id] { loop->cancel(id); });
}

void WebClient::stop() {
    loop_->stop();
}

}  // namespace platform::net
