// The chat connection's socket as its I/O queue sees it: it connects, writes, and reads, and hands what it
// reads straight to the reader of frames on the same thread. I/O queue only, which alone touches it.
//
// Back-pressure: once a read has given the main thread commands, it reads no more until the main thread
// has handed them on (resume()), and not sooner than a frame after the last hand-off, so that a busy chat
// wakes the main thread at most once a frame while a calm one is handed on at once. A loss waits behind the
// commands that came before it.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/UniqueHandle.h"

namespace platform {
class PollQueue;
}  // namespace platform

namespace kx {

class ChatLink : public std::enable_shared_from_this<ChatLink> {
public:
    struct Events {
        /// Each of these is posted to the main thread by the link itself.
        std::function<void()> connected;
        std::function<void(const std::string& error)> lost;
        /// On the I/O queue: the bytes just read. True if they gave the main thread commands.
        std::function<bool(std::string_view bytes)> read;
    };

    /// The shortest time between two hand-offs while commands come fast: a frame of the screen.
    static constexpr std::chrono::milliseconds handOnIntervalMs{16};
    /// Read in one turn of the queue, so that its other jobs and a write still get their turn.
    static constexpr std::size_t turnBytes = 1024 * 1024;
    /// How long a closed link may take to send what was written to it.
    static constexpr std::chrono::seconds lingerTimeS{5};

    ChatLink(platform::PollQueue& queue, Events events);
    ~ChatLink();

    void connect(const std::string& address, std::uint16_t port);
    void write(std::string bytes);
    /// The main thread has handed on all it was given: reading goes on, or the loss that waited is told.
    void resume();
    /// Sends what waits to be written, for lingerTimeS at most, then closes. Reports nothing more.
    void close();

private:
    void onSocket(short events);
    void onTimer();
    void finishConnect();
    void readTurn();
    void flush();
    /// Reports the loss now, or once the main thread has handed on what came before it.
    void lose(const std::string& error);
    void updateEvents();
    void armTimer(std::chrono::steady_clock::duration delay);
    void release();

    platform::PollQueue& queue_;
    Events events_;
    platform::FileDescriptor socket_;
    platform::FileDescriptor timer_;
    std::string unsent_;
    bool isConnecting_ = false;
    bool isConnected_ = false;
    /// The main thread has commands of ours that it has not handed on.
    bool isWaiting_ = false;
    /// Reading waits for the timer, a frame after the last hand-off.
    bool isPacing_ = false;
    bool isClosing_ = false;
    bool isDone_ = false;
    std::optional<std::string> lostError_;
    std::chrono::steady_clock::time_point lastHandOn_;
};

}  // namespace kx
