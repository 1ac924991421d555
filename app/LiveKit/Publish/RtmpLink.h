// One connection that publishes to an RTMP ingest. One thread uses it; its calls block, each network step for
// at most the link time-out and the whole connect for at most connectLimit, or until the breaker trips.
#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/LiveKit/Publish/LinkBreaker.h"
#include "platform/core/UniqueHandle.h"

struct RTMP;

namespace kx {

class RtmpLink {
public:
    enum class Message : std::uint8_t { chunkSize = 1, audio = 8, video = 9, data = 18 };

    /// From the look-up of the ingest's name until it has taken the publish: a few round trips, which a slow
    /// mobile link takes in well under this, as long as the engine's own connections are given.
    static constexpr std::chrono::seconds connectLimit{10};

    /// Null unless the ingest has accepted the publish.
    static std::unique_ptr<RtmpLink> connect(const QString& url, LinkBreaker& breaker);

    RtmpLink(const RtmpLink&) = delete;
    RtmpLink& operator=(const RtmpLink&) = delete;
    /// Unpublishes, if that can be done without waiting.
    ~RtmpLink();

    // After a failure the link is closed, and every later send fails too.
    bool sendMetaData(std::string_view body);
    bool sendChangeChunkSize(int bytes);
    bool sendBufferTime(int milliseconds);
    bool sendMedia(Message type, std::string_view body, std::uint32_t timestampMs);

private:
    struct Envelope;

    RtmpLink(std::string url, LinkBreaker& breaker);
    bool open();
    bool openSocket();
    void keepStreamName();
    bool connectStream();
    bool sendPacket(const Envelope& envelope, std::string_view body);

    std::string url_;         ///< librtmp points into it.
    std::string streamName_;  ///< Likewise.
    LinkBreaker& breaker_;
    RTMP* const rtmp_;
    /// librtmp closes its descriptor whenever a call fails, so the breaker gets a duplicate that we own.
    platform::FileDescriptor socket_;
    std::uint32_t lastMediaTimestampMs_ = UINT32_MAX;
};

}  // namespace kx
