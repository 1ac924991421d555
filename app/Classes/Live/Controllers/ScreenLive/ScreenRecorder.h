// The app's one user of the screen-recording kit: it sets the kit up, tells the host how the start went, and
// reconnects for as long as the live runs. Main thread.
#pragma once

#include <QString>

#include "app/Kits/ScreenRecording/ScreenRecordingKit.h"

class QWidget;

namespace kx {

class ScreenRecorder : public ScreenRecordingKitDelegate {
public:
    static ScreenRecorder& sharedScreenRecorder();

    /// `page` shows the progress.
    void startWithPublishURL(const QString& url, bool isPortrait, QWidget* page);
    void stopRecorder();
    ScreenRecordingKit::Status liveStatus() const;
    /// Of the running live, or the last one.
    const QString& rtmpUrl() const { return rtmpUrl_; }

    void rtmpDidDisconnect() override;

private:
    ScreenRecorder() = default;

    QString rtmpUrl_;
    bool isRecording_ = false;
};

}  // namespace kx
