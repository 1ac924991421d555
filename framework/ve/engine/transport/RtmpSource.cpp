// Playing over RTMP.

#include "framework/ve/engine/transport/Bytes.h"
#include "framework/ve/engine/transport/FlvReader.h"
#include "framework/ve/engine/transport/MediaSource.h"
#include "framework/ve/engine/transport/RtmpSession.h"

namespace AVE {
namespace {

// The tags inside keep their spacing, but start at the aggregate's own time.
void deliverAggregate(const Message& aggregate, MediaSource::Listener& listener) {
    std::deque<Message> tags;
    FlvReader(FlvReader::Start::atTag).feed(aggregate.payload, tags);
    const std::uint32_t shiftMs = tags.empty() ? 0 : aggregate.timeMs - tags.front().timeMs;
    for (Message& tag : tags) {
        tag.timeMs += shiftMs;
        listener.OnTag(tag);
    }
}

void deliver(const Message& message, MediaSource::Listener& listener) {
    if (message.type == MessageType::aggregate) {
        deliverAggregate(message, listener);
    } else if (message.type != MessageType::userControl) {
        listener.OnTag(message);
    } else if (const auto event = RtmpSession::UserControl(ByteReader(message.payload).bigEndian(2));
               event == RtmpSession::UserControl::streamBegin) {
        listener.OnStreamBegin();
    } else if (event == RtmpSession::UserControl::streamEnd) {
        listener.OnStreamEnd();
    }
}

}  // namespace

bool playRtmp(const MediaSource::Job& job) {
    RtmpSession session(job.link);
    const auto setUpEnd = Link::Clock::now() + job.timeouts.setUp;
    if (session.open(job.url, job.ip, RtmpSession::Purpose::play, setUpEnd) != PublishEndDetail::noError) {
        return false;
    }
    job.listener.OnPlaying();
    auto deadline = Link::Clock::now() + job.timeouts.silence;
    for (bool connected = true; connected && Link::Clock::now() < deadline;) {
        const std::uint64_t read = session.bytesRead();
        // Messages that came with the server's word must not wait for further bytes.
        connected = session.exchange(session.hasArrivals() ? Link::Clock::now() : deadline);
        while (const auto message = session.take()) {
            deliver(*message, job.listener);
        }
        if (session.bytesRead() != read) {
            deadline = Link::Clock::now() + job.timeouts.silence;
        }
    }
    session.close();
    return false;
}

}  // namespace AVE
