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

    /// Starts to connect. Tags that come before the server has accepted the stream wait for that.
    RtmpPublisher(MediaUrl url, std::string ip, Events events, LinkTimeouts timeouts = {});
    /// Once the server has accepted the stream, first sends the tags that wait, for at most finishLimit.
    /// Otherwise stops at once, whatever the connection is waiting for.
    ~RtmpPublisher();

    void send(Message tag);
    /// After pictures have been withheld.
    void skipToKeyFrame();

    PublishStat stat() const;

private:
    void run(const MediaUrl& url, const std::string& ip);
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
    std::thread thread_;
};

}  // namespace AVE
