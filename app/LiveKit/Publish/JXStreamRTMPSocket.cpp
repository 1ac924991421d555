#include "app/LiveKit/Publish/JXStreamRTMPSocket.h"

#include "app/LiveKit/Objects/JXInitError.h"
#include "app/LiveKit/Objects/PictureLosses.h"
#include "app/LiveKit/Publish/FlvTags.h"
#include "app/LiveKit/Publish/RtmpLink.h"

namespace kx {
namespace {

constexpr std::chrono::seconds defaultReconnectInterval{3};
constexpr int defaultReconnectCount = 5;
constexpr int chunkSizeBytes = 4096;
constexpr int bufferTimeMs = 1000;
constexpr double statisticsWindowMs = 1000;

const JXLiveStreamInfo& required(const std::optional<JXLiveStreamInfo>& stream) {
    if (!stream) {
        throw JXInitError("JXStreamRtmpSocket init error", "stream is nil");
    }
    return *stream;
}

}  // namespace

JXStreamRTMPSocket::JXStreamRTMPSocket(const std::optional<JXLiveStreamInfo>& stream,
                                       std::chrono::seconds reconnectInterval, int reconnectCount)
    : stream_(required(stream)),
      reconnectInterval_(reconnectInterval.count() > 0 ? reconnectInterval : defaultReconnectInterval),
      reconnectCount_(reconnectCount > 0 ? reconnectCount : defaultReconnectCount),
      buffer_(stream_.needDropFrame, this) {}

JXStreamRTMPSocket::~JXStreamRTMPSocket() {
    // The buffer's judgements reach it on the main queue, while it may end on a thread of its own.
    buffer_.endTrend();
    if (flushes_ == 0) {
        breaker_.trip();
    }
    rtmpSendQueue_.sync([this] { clean(); });
}

void JXStreamRTMPSocket::start() {
    if (!isConnecting_.exchange(true)) {
        rtmpSendQueue_.post([this] { startOnQueue(); });
    }
}

// A connected link takes the end of the live before it closes: the sound that the encoders gave up at the
// stop and the frames of the sort window, which no later frame pushes on. Any other link is broken off at
// once, as is one whose peer does not take those frames in time: the deadline, counted from here, also breaks
// off a send step that is blocked when the stop comes.
void JXStreamRTMPSocket::stop() {
    isConnecting_ = false;
    if (!isConnected_) {
        breaker_.trip();
        rtmpSendQueue_.post([this] {
            report(JXLiveState::stopped);
            clean();
            breaker_.reset();
        });
        return;
    }
    ++flushes_;
    const auto deadline = std::make_shared<LinkBreaker::Deadline>(breaker_, flushLimit);
    rtmpSendQueue_.post([this, deadline] {
        flush(*deadline);
        report(JXLiveState::stopped);
        clean();
        deadline->end();
        --flushes_;
    });
}

void JXStreamRTMPSocket::sendFrame(JXFramePtr frame) {
    if (dynamic_cast<const JXVideoFrame*>(frame.get())) {
        hasVideo_ = true;
    }
    buffer_.appendObject(std::move(frame));
    scheduleSendStep();
}

void JXStreamRTMPSocket::streamingBufferBufferState(JXStreamingBuffer& /*buffer*/, JXBufferState state) {
    if (delegate_) {
        delegate_->socketBufferStatus(*this, state);
    }
}

void JXStreamRTMPSocket::scheduleSendStep() {
    if (!isSending_.exchange(true)) {
        rtmpSendQueue_.post([this] { sendStep(); });
    }
}

void JXStreamRTMPSocket::startOnQueue() {
    if (!rtmp_) {
        debugInfo_.streamId = stream_.streamId;
        debugInfo_.uploadUrl = stream_.url;
        debugInfo_.isRtmp = true;
        report(JXLiveState::connecting);
        awaitPredecessor();
        connect();
    }
    isConnecting_ = false;
}

// A stop breaks the wait off.
void JXStreamRTMPSocket::awaitPredecessor() {
    if (predecessorClosed_) {
        predecessorClosed_->waitUntil(std::chrono::steady_clock::now() + predecessorWaitLimit,
                                      breaker_.stopToken());
    }
    predecessorClosed_.reset();
}

void JXStreamRTMPSocket::clean() {
    isConnected_ = false;
    rtmp_.reset();
    retryTimer_.cancel();
    retryTimes4netWorkBreaken_ = 0;
    debugInfo_ = {};
    buffer_.removeAllObject();
}

void JXStreamRTMPSocket::connect() {
    sendVideoHead_ = false;
    sendAudioHead_ = false;
    rtmp_ = RtmpLink::connect(stream_.url, breaker_);
    if (!rtmp_) {
        reconnect();
        return;
    }
    isConnected_ = true;
    awaitsKeyFrame_ = hasVideo_;
    // After the report, which closes the session's gate, what comes has been held up to the key picture.
    report(JXLiveState::connected);
    framesThatWaited_ = buffer_.waitingCount();
    // If one of these fails, so does the first frame, which then asks for the reconnect.
    rtmp_->sendMetaData(flv::metaData(stream_));
    rtmp_->sendChangeChunkSize(chunkSizeBytes);
    rtmp_->sendBufferTime(bufferTimeMs);
    scheduleSendStep();
}

void JXStreamRTMPSocket::reconnect() {
    isConnected_ = false;
    rtmp_.reset();
    if (breaker_.isTripped()) {
        return;  // It was a stop that broke the link.
    }
    const int earlierRequests = retryTimes4netWorkBreaken_++;
    if (earlierRequests < reconnectCount_ && !retryTimer_.isActive()) {
        retryTimer_.start(reconnectInterval_, [this] { retry(); });
    } else if (retryTimes4netWorkBreaken_ >= reconnectCount_) {
        report(JXLiveState::error);
        if (delegate_) {
            delegate_->socketDidError(*this, JXLiveErrorCode::reconnectsUsedUp);
        }
    }
}

void JXStreamRTMPSocket::retry() {
    if (!rtmp_ && !breaker_.isTripped()) {
        report(JXLiveState::reconnecting);
        connect();
    }
}

/// One frame to a job, so that a stop need not wait for the backlog.
void JXStreamRTMPSocket::sendStep() {
    isSending_ = false;
    const JXFramePtr frame = rtmp_ && !breaker_.isTripped() ? buffer_.popFirstObject() : nullptr;
    if (frame) {
        send(*frame) ? scheduleSendStep() : reconnect();
    }
}

/// False when the link has failed.
bool JXStreamRTMPSocket::send(const JXFrame& frame) {
    if (!isShowable(frame)) {
        ++debugInfo_.dropFrame;
        if (dynamic_cast<const JXVideoFrame*>(&frame) &&
            std::exchange(lastLostPictureMs_, frame.timestamp) != frame.timestamp) {
            pictureLosses().lost(PictureStage::publisher);
        }
        return true;
    }
    bool linkHolds = true;
    const auto* video = dynamic_cast<const JXVideoFrame*>(&frame);
    if (video) {
        linkHolds = sendVideo(*video);
    } else if (const auto* audio = dynamic_cast<const JXAudioFrame*>(&frame)) {
        linkHolds = sendAudio(*audio);
    }
    count(frame, video != nullptr);
    return linkHolds;
}

/// Only what was handed in by now: frames that keep coming must not hold the stop until its deadline.
void JXStreamRTMPSocket::flush(const LinkBreaker::Deadline& deadline) {
    for (std::size_t left = buffer_.releaseSortWindow(); left > 0 && rtmp_ && !deadline.hasPassed(); --left) {
        const JXFramePtr frame = buffer_.popFirstObject();
        if (!frame || !send(*frame)) {
            return;  // The stop closes the link anyway.
        }
    }
}

// What waited through an outage followed the last picture that the ingest got: predicted pictures that nobody
// who watches the new connection could decode, and sound that would play there with no picture. So a new
// connection starts at the first key picture among the frames that waited for it, and without one leaves them
// all out; of what the session hands on after them, predicted pictures wait for its key picture, and sound
// goes on, as it does in the background, when no picture comes.
bool JXStreamRTMPSocket::isShowable(const JXFrame& frame) {
    const bool waited = framesThatWaited_ > 0;
    framesThatWaited_ -= waited ? 1 : 0;
    if (!awaitsKeyFrame_) {
        return true;
    }
    const auto* video = dynamic_cast<const JXVideoFrame*>(&frame);
    awaitsKeyFrame_ = !video || !video->isKeyFrame;
    return !awaitsKeyFrame_ || (!video && !waited);
}

// Without a sequence header a frame cannot be decoded, so those that cannot supply one are left out.
bool JXStreamRTMPSocket::sendVideo(const JXVideoFrame& frame) {
    if (const std::string header = sendVideoHead_ ? "" : flv::videoHeader(frame); !header.empty()) {
        sendVideoHead_ = true;
        rtmp_->sendMedia(RtmpLink::Message::video, header, 0);
    }
    return !sendVideoHead_ ||
           rtmp_->sendMedia(RtmpLink::Message::video, flv::videoTag(frame), frame.timestamp);
}

bool JXStreamRTMPSocket::sendAudio(const JXAudioFrame& frame) {
    if (const std::string header = sendAudioHead_ ? "" : flv::audioHeader(frame); !header.empty()) {
        sendAudioHead_ = true;
        rtmp_->sendMedia(RtmpLink::Message::audio, header, 0);
    }
    return !sendAudioHead_ ||
           rtmp_->sendMedia(RtmpLink::Message::audio, flv::audioTag(frame), frame.timestamp);
}

void JXStreamRTMPSocket::count(const JXFrame& frame, bool isVideo) {
    const auto bytes = static_cast<double>(frame.data.size());
    const auto nowMs = static_cast<double>(platform::clock::nowMs());
    JXLiveDebug& info = debugInfo_;
    ++info.totalFrame;
    info.dropFrame += buffer_.takeLastDropFrames();
    info.dataFlow += bytes;
    info.elapsedMilli = nowMs - info.timeStamp;
    if (info.elapsedMilli < statisticsWindowMs) {
        info.bandwidth += bytes;
        ++(isVideo ? info.capturedVideoCount : info.capturedAudioCount);
        info.unSendCount = static_cast<std::int64_t>(buffer_.count());
        return;
    }
    info.currentBandwidth = std::exchange(info.bandwidth, 0);
    info.currentCapturedAudioCount = std::exchange(info.capturedAudioCount, 0);
    info.currentCapturedVideoCount = std::exchange(info.capturedVideoCount, 0);
    info.timeStamp = nowMs;
    if (delegate_) {
        delegate_->socketDebug(*this, info);
    }
}

void JXStreamRTMPSocket::report(JXLiveState state) {
    if (delegate_) {
        delegate_->socketStatus(*this, state);
    }
}

}  // namespace kx
