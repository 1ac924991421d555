// Runs the camera and its filter graph, shows the preview and hands every picture to its delegate.
// Any thread but the processing queue may call it; changes of the graph take effect between two frames.
#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "app/LiveKit/Capture/CaptureGraph.h"
#include "app/LiveKit/Capture/JXCaptureDelegates.h"
#include "app/LiveKit/Capture/LocalRecording.h"
#include "platform/media/ViewHandle.h"

namespace kx {

class JXVideoCapture {
public:
    JXVideoCapture(JXLiveVideoConfiguration::Ptr configuration, JXVideoCaptureDelegate* delegate);
    ~JXVideoCapture();

    bool running() const { return locked(running_); }
    /// The camera is free when a stop returns.
    void setRunning(bool running);

    platform::ViewHandlePtr preView() const;
    void setPreView(platform::ViewHandlePtr view);

    platform::CameraPosition captureDevicePosition() const { return videoCamera_.configuration().position; }
    /// Turns the camera round, whichever position is given.
    void setCaptureDevicePosition(platform::CameraPosition position);
    int videoFrameRate() const { return videoCamera_.configuration().frameRate; }
    void setVideoFrameRate(int rate);
    bool torch() const { return videoCamera_.configuration().torch; }
    void setTorch(bool on);
    /// Of the front camera only.
    bool mirror() const { return locked(mirror_); }
    void setMirror(bool on);
    double zoomScale() const { return videoCamera_.configuration().zoom; }
    void setZoomScale(double scale);

    /// Null is no effect.
    void setEffectFilter(ImageFilterPtr filter);
    bool beautyFace() const { return locked(stages_.beautyFace); }
    void setBeautyFace(bool on);
    double beautyLevel() const { return locked(stages_.beautyLevel); }
    void setBeautyLevel(double level);
    double brightLevel() const { return locked(stages_.brightLevel); }
    void setBrightLevel(double level);
    std::optional<JXWatermark> warterMarkView() const { return locked(stages_.watermark); }
    void setWarterMarkView(std::optional<JXWatermark> watermark);

    /// Both are read when capture starts.
    bool saveLocalVideo() const { return locked(saveLocalVideo_); }
    void setSaveLocalVideo(bool save);
    std::filesystem::path saveLocalVideoPath() const { return locked(saveLocalVideoPath_); }
    void setSaveLocalVideoPath(std::filesystem::path path);

    /// The next picture, or the last while capture rests; null if there has been none.
    platform::PixelBufferPtr currentImage() const;

private:
    template <typename Value>
    Value locked(const Value& field) const {
        const std::lock_guard lock(mutex_);
        return field;
    }

    // With the mutex held.
    void reloadFilter();
    void reloadLevels();
    /// Also brings the mirroring up to date.
    void configureCamera(const std::function<void(platform::CameraConfiguration&)>& change);

    void willEnterBackground();
    void willEnterForeground();

    // On the processing queue.
    void processVideo(const platform::PixelBufferPtr& picture);
    void show(const platform::PixelBufferPtr& picture);

    const JXLiveVideoConfiguration::Ptr configuration_;
    JXVideoCaptureDelegate* const delegate_;
    platform::Camera videoCamera_;
    std::atomic<bool> paused_ = false;

    mutable std::mutex mutex_;  ///< Guards the settings; the processing queue never takes it.
    bool running_ = false;
    bool mirror_ = true;
    CaptureGraph::Stages stages_;
    bool saveLocalVideo_ = false;
    std::filesystem::path saveLocalVideoPath_;

    mutable std::mutex outputMutex_;
    mutable std::condition_variable imageChanged_;
    platform::PixelBufferPtr lastImage_;
    platform::ViewHandlePtr preView_;

    // These belong to the processing queue.
    std::optional<CaptureGraph> graph_;
    std::optional<LocalRecording> recording_;
    /// The moment of the camera's picture that is in the graph.
    platform::MediaClock::time_point pictureTime_;

    /// For the count of the pictures that the camera and the filters lose.
    std::atomic<int> frameRate_;
    std::shared_ptr<std::atomic<std::int64_t>> cameraTaken_;
    platform::Subscription captured_;

    platform::Subscription applicationState_;
    platform::Subscription orientation_;
};

}  // namespace kx
