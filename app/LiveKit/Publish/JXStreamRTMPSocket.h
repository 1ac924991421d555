// Publishes encoded frames to an RTMP ingest, and reconnects a limited number of times. Each connection opens
// with a key picture. A stop while connected first sends what was handed in, for at most flushLimit.
// Any thread may call it; all work on the link runs on its own send queue.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

#include "app/LiveKit/Objects/JXLiveStreamInfo.h"
#include "app/LiveKit/Publish/JXStreamSocket.h"
#include "app/LiveKit/Publish/JXStreamingBuffer.h"
#include "app/LiveKit/Publish/LinkBreaker.h"
#include "platform/core/Outcome.h"
#include "platform/core/SerialQueue.h"

namespace kx {

class RtmpLink;

class JXStreamRTMPSocket : public JXStreamSocket, private JXStreamingBufferDelegate {
public:
    /// How long a stop may wait for the ingest to take the end of the live; what is left then is dropped.
    static constexpr std::chrono::milliseconds flushLimit{1000};
    /// How long a first connection waits for the one before it to close.
    static constexpr std::chrono::milliseconds predecessorWaitLimit =
        flushLimit + std::chrono::milliseconds{500};

    /// An interval or a count of 0 or less means 3 seconds and 5 requests. The count covers the whole run
    /// from start() to stop(). Throws JXInitError without a stream.
    explicit JXStreamRTMPSocket(const std::optional<JXLiveStreamInfo>& stream,
                                std::chrono::seconds reconnectInterval = {}, int reconnectCount = 0);
    /// Breaks off whatever waits for the network; waits for a stop's sending, which its limit bounds.
    ~JXStreamRTMPSocket() override;

    void setDelegate(JXStreamSocketDelegate* delegate) override { delegate_ = delegate; }
    /// Before start(): an earlier publisher of the stream may still be sending the end of its live, and an
    /// ingest refuses a second publish of one name. The first connection waits, up to predecessorWaitLimit,
    /// until `closed` is set.
    void followAfter(std::shared_ptr<const platform::Outcome<>> closed) {
        predecessorClosed_ = std::move(closed);
    }
    void start() override;
    void stop() override;
    void sendFrame(JXFramePtr frame) override;

private:
    void streamingBufferBufferState(JXStreamingBuffer& buffer, JXBufferState state) override;
    void scheduleSendStep();

    // On the send queue.
    void startOnQueue();
    void awaitPredecessor();
    void clean();
    void connect();
    void reconnect();
    void retry();
    void sendStep();
    bool send(const JXFrame& frame);
    void flush(const LinkBreaker::Deadline& deadline);
    bool isShowable(const JXFrame& frame);
    bool sendVideo(const JXVideoFrame& frame);
    bool sendAudio(const JXAudioFrame& frame);
    void count(const JXFrame& frame, bool isVideo);
    void report(JXLiveState state);

    const JXLiveStreamInfo stream_;
    const std::chrono::seconds reconnectInterval_;
    const int reconnectCount_;
    JXStreamSocketDelegate* delegate_ = nullptr;
    std::shared_ptr<const platform::Outcome<>> predecessorClosed_;
    JXStreamingBuffer buffer_;
    LinkBreaker breaker_;
    std::atomic<bool> isConnecting_ = false;  ///< A first connect is scheduled or running.
    std::atomic<bool> isSending_ = false;     ///< A send step is scheduled.
    std::atomic<bool> hasVideo_ = false;      ///< Pictures have been handed in.
    std::atomic<bool> isConnected_ = false;   ///< A link is up.
    std::atomic<int> flushes_ = 0;            ///< Stops that send what waits.

    // These belong to the send queue.
    std::unique_ptr<RtmpLink> rtmp_;  ///< Only while it is connected.
    bool sendVideoHead_ = false;
    bool sendAudioHead_ = false;
    /// A connection shows no picture before its first key picture.
    bool awaitsKeyFrame_ = false;
    /// How many of the frames still to be sent waited for the connection.
    std::size_t framesThatWaited_ = 0;
    /// Of the last picture that was not showable: its units share it.
    std::optional<std::uint64_t> lastLostPictureMs_;
    int retryTimes4netWorkBreaken_ = 0;
    JXLiveDebug debugInfo_;
    platform::SerialQueue rtmpSendQueue_{"com.kx.LiveKit.RtmpSendQueue"};
    platform::Timer retryTimer_{rtmpSendQueue_};
};

}  // namespace kx
