#include "app/Network/Barrage/CommandReader.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "app/Network/Barrage/BarrageSocket.h"
#include "app/Network/Barrage/FrameReader.h"
#include "platform/core/MainQueue.h"
#include "platform/core/PollQueue.h"

namespace kx {
namespace {

using namespace std::chrono_literals;

/// Of the machine's own time, not the platform clock's: it measures the work itself. Well below the 50 ms
/// that a user notices, with room for the command that ends a slice.
constexpr auto sliceTime = 10ms;

}  // namespace

/// Lives on the I/O queue, which alone touches it.
struct CommandReader::Worker {
    /// The batch so far, for the main thread; whether the bytes fed hold more, which wait for another feed.
    std::pair<std::vector<QJsonObject>, bool> take() {
        parsedBytes = 0;
        return {std::exchange(batch, {}), std::exchange(isPaused, false)};
    }

    std::vector<QJsonObject> batch;
    std::size_t parsedBytes = 0;
    /// Of the stream that the socket reads, as of the last reset.
    std::uint64_t generation = 0;
    bool isPaused = false;
    FrameReader reader{[this](const QJsonObject& command) {
        batch.push_back(command);
        parsedBytes += reader.parsedBytes();
        if (batch.size() >= batchCommands || parsedBytes >= batchBytes) {
            reader.pause();
            isPaused = true;
        }
    }};
};

CommandReader::CommandReader(Events events)
    : events_(std::move(events)), worker_(std::make_shared<Worker>()) {}

CommandReader::~CommandReader() = default;

bool CommandReader::isIdle() const {
    return pending_.empty() && jobsOnQueue_ == 0 && !workerHasMore_;
}

void CommandReader::feed(std::string_view bytes) {
    if (!bytes.empty()) {
        read(std::string(bytes));
    }
}

void CommandReader::read(std::string bytes) {
    ++jobsOnQueue_;
    BarrageSocket::ioQueue().post(
        [worker = worker_, bytes = std::move(bytes), generation = generation_, received = receiver()] {
            worker->reader.feed(bytes);
            deliver(*worker, generation, true, received);
        });
}

std::function<bool(std::string_view)> CommandReader::intake() {
    return [worker = worker_, received = receiver()](std::string_view bytes) {
        worker->reader.feed(bytes);
        return deliver(*worker, worker->generation, false, received);
    };
}

std::function<void(CommandReader::Batch&)> CommandReader::receiver() {
    return lifetime_.bind([this](Batch& batch) { received(std::move(batch)); });
}

// A job of read() always answers, so that the main thread counts it done; the socket's reads only when
// they gave something.
bool CommandReader::deliver(Worker& worker, std::uint64_t generation, bool isFed,
                            const std::function<void(Batch&)>& received) {
    auto [commands, hasMore] = worker.take();
    Batch batch{generation, std::move(commands), hasMore, worker.reader.takeDroppedCommands(), isFed};
    if (!isFed && batch.commands.empty() && batch.dropped == 0) {
        return false;
    }
    platform::mainQueue().post([received, batch = std::move(batch)]() mutable { received(batch); });
    return true;
}

void CommandReader::reset() {
    ++generation_;
    pending_.clear();
    jobsOnQueue_ = 0;
    workerHasMore_ = false;
    BarrageSocket::ioQueue().post([worker = worker_, generation = generation_] {
        worker->reader.reset();
        worker->take();
        worker->generation = generation;
    });
}

void CommandReader::received(Batch batch) {
    if (batch.generation != generation_) {
        return;
    }
    if (batch.isFed) {
        --jobsOnQueue_;
    }
    workerHasMore_ = batch.hasMore;
    pending_.insert(pending_.end(), std::make_move_iterator(batch.commands.begin()),
                    std::make_move_iterator(batch.commands.end()));
    peakWaiting_ = std::max(peakWaiting_, pending_.size());
    if (batch.dropped > 0 && events_.dropped) {
        events_.dropped(batch.dropped);
        if (generation_ != batch.generation) {
            return;
        }
    }
    if (!isSliceScheduled_) {
        handOnSlice();
    }
}

void CommandReader::handOnSlice() {
    isSliceScheduled_ = false;
    const std::uint64_t generation = generation_;
    const auto end = std::chrono::steady_clock::now() + sliceTime;
    while (!pending_.empty() && std::chrono::steady_clock::now() < end) {
        const QJsonObject command = std::move(pending_.front());
        pending_.pop_front();
        events_.command(command);
        if (generation != generation_) {
            return;
        }
    }
    if (!pending_.empty()) {
        scheduleSlice();
    } else if (workerHasMore_ && jobsOnQueue_ == 0) {
        workerHasMore_ = false;
        read({});
    } else if (isIdle()) {
        events_.idle();
    }
}

void CommandReader::scheduleSlice() {
    isSliceScheduled_ = true;
    platform::mainQueue().post(lifetime_.bind([this] { handOnSlice(); }));
}

}  // namespace kx
