// The commands of a chat connection: its bytes are taken apart, inflated and parsed on the socket's I/O
// queue, where the socket reads them (intake()) or feed() sends them, and the commands handed to the main
// thread a slice at a time, so that a server that sends a flood of them never holds the main thread for
// long, and what waits to be handled stays small: a batch of a few thousand commands, or of a few megabytes
// once parsed, whichever comes first. The socket reads no more until the batch is handed on, which holds the
// server back. Main thread.
#pragma once

#include <QJsonObject>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Lifetime.h"

namespace kx {

class CommandReader {
public:
    struct Events {
        /// It may call reset(), which drops all that has not been handed on.
        std::function<void(const QJsonObject& command)> command;
        /// All that was fed has been handed on: more may come.
        std::function<void()> idle;
        /// Commands were dropped, beyond the bound of the compressed frames that held them.
        std::function<void(std::uint64_t count)> dropped;
    };

    /// The I/O queue stops after this many, or after the command that brings their parsed bytes to
    /// batchBytes, until the main thread has handed them on.
    static constexpr std::size_t batchCommands = 4096;
    /// A kilobyte received may inflate to a command of a megabyte: a count alone bounds nothing.
    static constexpr std::size_t batchBytes = 4 * 1024 * 1024;

    explicit CommandReader(Events events);
    ~CommandReader();

    /// Whether all that was fed has been handed on. More may be fed at any time.
    bool isIdle() const;
    void feed(std::string_view bytes);
    /// For a socket that reads on the I/O queue, to be called there with each piece that it reads: true if
    /// the piece gave commands, which are on their way to the main thread. The socket then reads no more
    /// until idle.
    std::function<bool(std::string_view bytes)> intake();
    /// Forgets the stream so far.
    void reset();
    /// The most commands that have waited on the main thread at once since the last call.
    std::size_t takePeakWaiting() { return std::exchange(peakWaiting_, pending_.size()); }

private:
    struct Worker;
    struct Batch {
        std::uint64_t generation = 0;
        std::vector<QJsonObject> commands;
        /// Frames are waiting on the I/O queue.
        bool hasMore = false;
        std::uint64_t dropped = 0;
        /// Sent back by a job of read(), rather than by the socket.
        bool isFed = false;
    };

    /// Posts a job that feeds the worker and sends back what it gave.
    void read(std::string bytes);
    void received(Batch batch);
    /// received(), for the I/O queue to post back while the reader lives.
    std::function<void(Batch&)> receiver();
    /// On the I/O queue: what the worker gave, if anything, on its way to the main thread.
    static bool deliver(Worker& worker, std::uint64_t generation, bool isFed,
                        const std::function<void(Batch&)>& received);
    /// Hands on commands for a while, then lets the main thread do other work.
    void handOnSlice();
    void scheduleSlice();

    Events events_;
    std::shared_ptr<Worker> worker_;
    std::deque<QJsonObject> pending_;
    std::size_t peakWaiting_ = 0;
    std::uint64_t generation_ = 0;
    int jobsOnQueue_ = 0;
    bool workerHasMore_ = false;
    bool isSliceScheduled_ = false;
    platform::Lifetime lifetime_;
};

}  // namespace kx
