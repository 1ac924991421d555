// The screen-recording kit of this build: it really publishes, through the push kit, whose publisher has a
// buffer of its own length. It notes each start in its CallRecord.
#include <memory>
#include <utility>

#include "app/Kits/CallRecord.h"
#include "app/Kits/ScreenRecording/ScreenBroadcast.h"
#include "app/Kits/ScreenRecording/ScreenRecordingKit.h"
#include "platform/core/MainQueue.h"

namespace kx {
namespace {

// Durations go in as plain counts, each in the unit that its key names: seconds for the key
// frames, milliseconds for the buffer.
QJsonObject describe(const ScreenRecordingKit::Settings& settings) {
    return {{"width", settings.width},
            {"height", settings.height},
            {"frameRate", settings.frameRate},
            {"captureMode", settings.captureMode},
            {"destinationRotationDegrees", settings.destinationRotationDegrees},
            {"videoBitsPerSecond", settings.videoBitsPerSecond},
            {"keyFrameIntervalSeconds", static_cast<qint64>(settings.keyFrameInterval.count())},
            {"rtmpRetries", settings.rtmpRetries},
            {"rtmpBufferMs", static_cast<qint64>(settings.rtmpBuffer.count())}};
}

class LocalScreenRecordingKit final : public ScreenRecordingKit, private JXLiveSessionDelegate {
public:
    void setDelegate(ScreenRecordingKitDelegate* delegate) override { delegate_ = delegate; }
    Status status() const override { return status_; }

    void start(const Settings& settings, const QString& rtmpUrl, Started started) override {
        // A recording that is replaced ends without a word: stop() drops its `started` unrun, so
        // the one stored below can't be mixed up with it.
        stop();
        record_.write("start", describe(settings));
        started_ = std::move(started);
        broadcast_ = std::make_unique<ScreenBroadcast>(settings, static_cast<JXLiveSessionDelegate&>(*this));
        // A capture failure reaches `started` before start() returns, while the outcome of the
        // connection comes later, through the main queue.
        if (const platform::CaptureResult capture = broadcast_->startCapture(); !capture) {
            failStart(QString::fromStdString(capture.message));
            return;
        }
        publish(rtmpUrl);
    }

    void reconnect(const QString& rtmpUrl) override {
        // A second call for the address that is being connected to would only throw away the
        // attempt under way. Another address, or any status but connecting, publishes afresh on
        // the capture that is still running.
        const bool isOnItsWay = status_ == Status::connecting && rtmpUrl == rtmpUrl_;
        if (broadcast_ && !isOnItsWay) {
            publish(rtmpUrl);
        }
    }

    void stop() override {
        // The order matters: ending the broadcast takes the delegate off its session, so no new
        // report can be posted, and revoking then drops those that still wait in the main queue. A
        // late state of the old session thus can't change the status of the next one.
        broadcast_.reset();
        reports_.revoke();
        started_ = {};
        status_ = Status::stopped;
    }

private:
    void publish(const QString& rtmpUrl) {
        rtmpUrl_ = rtmpUrl;
        status_ = Status::connecting;
        broadcast_->publish(rtmpUrl);
    }

    void failStart(const QString& message) {
        // Taken out first, since stop() empties the member, and run last, when the kit is already
        // stopped, so that the callback may call start() again.
        const Started started = std::move(started_);
        stop();
        started(message);
    }

    // What follows may end the session, so it waits until the session's call has returned.
    void liveSessionLiveStateDidChange(JXLiveSession&, JXLiveState state) override {
        platform::mainQueue().post(reports_.bind([this, state] { sessionDidEnter(state); }));
    }

    void sessionDidEnter(JXLiveState state) {
        if (state == JXLiveState::connected) {
            status_ = Status::live;
            if (started_) {
                // Emptied before it runs, so a later reconnection doesn't report a start again,
                // and a callback that calls start() or stop() finds the member free.
                std::exchange(started_, {})(std::nullopt);
            }
        } else if (state == JXLiveState::error && started_) {
            // Before the first connection an error ends the whole recording: the status becomes
            // stopped, not disconnected, and the delegate hears nothing.
            failStart("无法连接直播服务器，请检查网络后重试");
        } else if (state == JXLiveState::error) {
            // The broadcast stays, still capturing, so that reconnect() has something to publish.
            reportDrop(Status::disconnected);
        } else if (state == JXLiveState::reconnecting && status_ == Status::live) {
            // Only the step out of live counts. The states reconnecting, reconnecting, error after
            // a live give two calls of the delegate: one as the status turns to connecting, none
            // for the repeat, and one for disconnected.
            reportDrop(Status::connecting);
        }
    }

    void reportDrop(Status status) {
        // Set before the delegate is told, because a reconnect() from within its call decides by
        // this status: for the same address it is ignored while connecting and publishes when
        // disconnected.
        status_ = status;
        if (delegate_) {
            delegate_->rtmpDidDisconnect();
        }
    }

    const CallRecord record_{"screenRecording"};
    ScreenRecordingKitDelegate* delegate_ = nullptr;
    Status status_ = Status::stopped;
    QString rtmpUrl_;
    Started started_;  ///< Until the first connection has succeeded or failed.
    std::unique_ptr<ScreenBroadcast> broadcast_;
    platform::Lifetime reports_;
};

}  // namespace

ScreenRecordingKit& screenRecordingKit() {
    // Made on the first call and never deleted, so no destructor runs while the program's statics
    // are torn down.
    static auto* kit = new LocalScreenRecordingKit;
    return *kit;
}

}  // namespace kx
