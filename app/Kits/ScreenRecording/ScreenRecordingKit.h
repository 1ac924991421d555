// What the app asks of a kit that publishes the screen, with the microphone's sound, over RTMP. Main thread.
#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace kx {

class ScreenRecordingKitDelegate {
public:
    virtual ~ScreenRecordingKitDelegate() = default;

    /// A running live has lost its connection; once more when the kit's own retries are used up.
    virtual void rtmpDidDisconnect() {}
};

class ScreenRecordingKit {
public:
    struct Settings {
        int width = 0;
        int height = 0;
        int frameRate = 0;
        // Both are for kits that read a phone's frame buffer: the way to get at it, and the turn that
        // stands it upright. A desktop's picture needs neither.
        int captureMode = 0;
        int destinationRotationDegrees = 0;
        int videoBitsPerSecond = 0;
        std::chrono::seconds keyFrameInterval{};
        int rtmpRetries = 0;
        std::chrono::milliseconds rtmpBuffer{};
    };

    enum class Status { stopped = 0, connecting = 1, live = 2, disconnected = 3 };

    /// `error` is a message for the host; without one, the live is on the air.
    using Started = std::function<void(const std::optional<QString>& error)>;

    virtual ~ScreenRecordingKit() = default;

    /// It must outlive the recording.
    virtual void setDelegate(ScreenRecordingKitDelegate* delegate) = 0;
    /// Replaces a running recording. `started` runs once, unless stop() comes first.
    virtual void start(const Settings& settings, const QString& rtmpUrl, Started started) = 0;
    /// Does nothing unless the kit is recording, nor while its own retries are on their way to that address.
    virtual void reconnect(const QString& rtmpUrl) = 0;
    virtual void stop() = 0;
    virtual Status status() const = 0;
};

/// The kit that this build uses.
ScreenRecordingKit& screenRecordingKit();

}  // namespace kx
