#include "framework/ve/engine/transport/RtmpPublisher.h"

#include <algorithm>

#include "framework/ve/engine/base/Log.h"
#include "framework/ve/engine/transport/FlvTags.h"
#include "framework/ve/engine/transport/RtmpSession.h"
#include "platform/core/SerialQueue.h"

namespace AVE {

RtmpPublisher::RtmpPublisher(MediaUrl url, std::string ip, Events events, LinkTimeouts timeouts,
                             std::shared_ptr<const platform::Outcome<>> predecessorEnded)
    : events_(std::move(events)),
      timeouts_(timeouts),
      predecessorEnded_(std::move(predecessorEnded)),
      thread_(&RtmpPublisher::run, this, std::move(url), std::move(ip)) {}

RtmpPublisher::~RtmpPublisher() {
    finish();
    thread_.join();
}

void RtmpPublisher::finish() {
    bool finishes = false;
    bool isFirst = false;
    {
        const std::lock_guard lock(mutex_);
        isFirst = !finishBy_ && !link_.isInterrupted();
        if (isFirst && phase_ == Phase::sending) {
            finishBy_ = Link::Clock::now() + finishLimit;
            finishes = true;
        }
    }
    if (isFirst) {
        finishes ? link_.wake() : link_.interrupt();
    }
    const std::lock_guard lock(eventsMutex_);
    isSilenced_ = true;
}

template <typename Event>
void RtmpPublisher::raise(const Event& event) {
    const std::lock_guard lock(eventsMutex_);
    if (!isSilenced_) {
        event();
    }
}

// A stop breaks the wait off.
void RtmpPublisher::awaitPredecessor() {
    if (predecessorEnded_) {
        predecessorEnded_->waitUntil(Link::Clock::now() + predecessorWaitLimit, link_.interruption());
    }
}

void RtmpPublisher::send(Message tag) {
    {
        const std::lock_guard lock(mutex_);
        stat_.vcc += tag.type == MessageType::video && !isSequenceHeader(tag);
        queue_.push(std::move(tag));
    }
    link_.wake();
}

void RtmpPublisher::skipToKeyFrame() {
    const std::lock_guard lock(mutex_);
    queue_.skipToKeyFrame();
}

PublishStat RtmpPublisher::stat() const {
    const std::lock_guard lock(mutex_);
    return stat_;
}

void RtmpPublisher::run(const MediaUrl& url, const std::string& ip) {
    platform::setThreadName("rtmp-send");
    awaitPredecessor();
    RtmpSession session(link_);
    auto detail = session.open(url, ip, RtmpSession::Purpose::publish, Link::Clock::now() + timeouts_.setUp);
    if (detail == PublishEndDetail::noError) {
        {
            const std::lock_guard lock(mutex_);
            phase_ = Phase::sending;
        }
        raise(events_.started);
        sendUntilBroken(session);
        detail = PublishEndDetail::serverDisconnect;
    }
    {
        const std::lock_guard lock(mutex_);
        phase_ = Phase::ended;
    }
    session.close();
    if (!link_.isInterrupted() && !finishBy()) {
        CLog::RT("[ERROR] rtmp -- publishing to %s ended, detail: %d\n", url.authority, detail);
        raise([&] { events_.failed(detail); });
    }
}

void RtmpPublisher::sendUntilBroken(RtmpSession& session) {
    CTCPBandwidthEst estimator;
    auto nextSample = Link::Clock::now();
    auto lastProgress = nextSample;
    for (auto now = nextSample; now - lastProgress < timeouts_.silence; now = Link::Clock::now()) {
        const auto finishBy = this->finishBy();
        if (finishBy && now >= *finishBy) {
            return;  // A server that does not read may not hold the stop any longer.
        }
        // One tag at a time, so that a backlog stays in the queue, which can drop it.
        if (!session.isWriting()) {
            if (auto tag = takeNext()) {
                session.send(std::move(*tag));
            } else if (finishBy) {
                return;  // All that was handed in has left.
            }
        }
        if (now >= nextSample) {
            nextSample = now + CTCPBandwidthEst::sampleInterval;
            if (const auto report = estimator.Update(
                    {now, session.bytesWritten(), link_.unsentBytes(), link_.roundTripTime()})) {
                raise([&] { events_.bandwidth(*report); });
            }
        }
        const std::uint64_t written = session.bytesWritten();
        if (!session.exchange(finishBy ? std::min(nextSample, *finishBy) : nextSample)) {
            return;
        }
        if (!session.isWriting() || session.bytesWritten() != written) {
            lastProgress = Link::Clock::now();
        }
        while (session.take()) {
        }
    }
}

std::optional<Link::Clock::time_point> RtmpPublisher::finishBy() const {
    const std::lock_guard lock(mutex_);
    return finishBy_;
}

std::optional<Message> RtmpPublisher::takeNext() {
    const std::lock_guard lock(mutex_);
    auto tag = queue_.pop();
    if (tag && tag->type != MessageType::data && !isSequenceHeader(*tag)) {
        const bool isVideo = tag->type == MessageType::video;
        const auto bytes = static_cast<double>(tag->payload.size());
        ++(isVideo ? stat_.vfc : stat_.afc);
        (isVideo ? stat_.vb : stat_.ab) += bytes;
        ++stat_.fc;
        stat_.tb += bytes;
    }
    return tag;
}

}  // namespace AVE
