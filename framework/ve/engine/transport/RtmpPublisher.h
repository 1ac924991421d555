// One publishing connection and its thread. Any thread may hand it tags; its events come on its own.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "framework/ve/engine/base/EngineTypes.h"
#include "framework/ve/engine/transport/Link.h"
#include "framework/ve/engine/transport/MediaUrl.h"
#include "framework/ve/engine/transport/SendQueue.h"
#include "framework/ve/engine/transport/TCPBandwidthEst.h"
#include "platform/core/Outcome.h"

namespace AVE {

class RtmpSession;

class RtmpPublisher {
public:
    struct Events {
        std::function<void()> started;
        /// At most once, and never for a stop.
        std::function<void(PublishEndDetail)> failed;
        std::function<void(const CTCPBandwidthEst::Report&)> bandwidth;
    };

    /// How long the end of a publish may take to leave; what has not left by then is dropped.
    static constexpr std::chrono::milliseconds finishLimit{1000};

    /// How long a connection waits for the one before it to end.
    static constexpr std::chrono::milliseconds predecessorWaitLimit =
        finishLimit + std::chrono::milliseconds{500};

    /// Starts to connect. Tags that come before the server has accepted the stream wait for that. A server
    /// refuses a second publish of one name, so the connection first waits, up to predecessorWaitLimit, for
    /// `predecessorEnded` to be set: an earlier publish of the stream that may still be sending its end.
    RtmpPublisher(MediaUrl url, std::string ip, Events events, LinkTimeouts timeouts = {},
                  std::shared_ptr<const platform::Outcome<>> predecessorEnded = {});
    /// Calls finish() and waits for the end, which finishLimit bounds.
    ~RtmpPublisher();

    /// Returns at once. Once the server has accepted the stream, the tags that wait still leave, for at most
    /// finishLimit; otherwise the connection stops at once, whatever it is waiting for. No event comes after
    /// it, and one under way has ended when it returns.
    void finish();

    void send(Message tag);
    /// After pictures have been withheld.
    void skipToKeyFrame();

    PublishStat stat() const;

private:
    void run(const MediaUrl& url, const std::string& ip);
    void awaitPredecessor();
    /// Runs `event` unless finish() has been called.
    template <typename Event>
    void raise(const Event& event);
    void sendUntilBroken(RtmpSession& session);
    std::optional<Message> takeNext();
    /// Set once the owner has asked to end after the tags that wait.
    std::optional<Link::Clock::time_point> finishBy() const;

    enum class Phase { opening, sending, ended };

    const Events events_;
    const LinkTimeouts timeouts_;
    Link link_;
    mutable std::mutex mutex_;
    SendQueue queue_;
    PublishStat stat_;
    Phase phase_ = Phase::opening;
    std::optional<Link::Clock::time_point> finishBy_;
    const std::shared_ptr<const platform::Outcome<>> predecessorEnded_;
    std::mutex eventsMutex_;  ///< Held while an event runs.
    bool isSilenced_ = false;
    std::thread thread_;
};

}  // namespace AVE
