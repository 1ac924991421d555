// The capture module's camera variant. Capture and preview are two switches over one camera, which runs
// while either is on and the app is in the foreground.
//
// Every operation returns at once and does its work on the camera queue, in the order of the calls. That
// queue also takes each picture through the blitter, the beauty chain or the app's filter, the watermark
// and the preview (VideoCapImplFrames.cpp).
#pragma once

#include <atomic>
#include <optional>

#include "framework/ve/engine/base/AppLifeCycleObserver.h"
#include "framework/ve/engine/base/Thread.h"
#include "framework/ve/modules/codecs/RawVideo.h"
#include "framework/ve/modules/vcap/FrameRateControl.h"
#include "framework/ve/modules/vcap/VideoCam.h"
#include "framework/ve/modules/vcap/VideoCap.h"
#include "framework/ve/modules/vcap/VideoFilterClients.h"
#include "framework/ve/modules/vcap/VideoWaterMark.h"
#include "framework/ve/modules/vcap/beauty/VideoCapFilter.h"
#include "framework/ve/modules/vrnd/EGLBlitter.h"
#include "framework/ve/modules/vrnd/VideoRndView.h"
#include "platform/gl/GlContext.h"

namespace AVE {

class CVideoCapImpl : public CVideoCap {
public:
    /// The factory may be null.
    CVideoCapImpl(CCaptureClock& clock, VideoFilterFactory* filterFactory);
    ~CVideoCapImpl() override;

    int SetContext(CContext& context) override;
    int InitModule() override;
    int StopModule() override;
    int UninitModule() override;

    int StartCapture() override;
    int StopCapture() override;
    int StartPreview() override;
    int StopPreview() override;

    int SetFrameRate(int framesPerSecond) override;
    /// -1 while the camera is in use.
    int SetResolution(int width, int height) override;
    /// Also raises the camera's size, where the orientation would leave too few pixels.
    int SetEncodeResolution(int width, int height) override;
    int SetDeviceId(const std::string&) override { return 0; }
    int SetFrontCam(int front) override;
    /// -1 after a change, which tells callers to use SetAppOrientation instead.
    int SetCaptureRotation(int orientation) override;
    int SetAppOrientation(int orientation) override;
    int EnableTorch(bool on) override;
    int TakeSnapshot(SnapshotDelegate done) override;

    int SetView(platform::ViewHandlePtr view) override;
    int SetViewMode(int mode) override;
    int SetViewRotation(int degrees) override;
    int EnablePreviewMirror(bool on) override;
    int EnableCapMirror(bool on) override;

    int EnableBeautifying(int features) override;
    int SetPolishStep(float step) override;
    int SetPolishFactor(float factor) override;
    int SetWhitenFactor(float factor) override;
    int SetSharpenFactor(float factor) override;
    int SetFilter(int index) override;
    int SetWaterMarkPath(const std::string& path) override;
    int SetCapWaterMarkRect(platform::Rect rect) override;
    int SetPreviewWaterMarkRect(platform::Rect rect) override;

private:
    struct Switches {
        bool capturing = false;
        bool previewing = false;
        bool inBackground = false;

        bool wantsCamera() const { return (capturing || previewing) && !inBackground; }
    };

    Switches switches();
    /// Under the lock. Returns whether the camera starts or stops for it.
    bool flip(bool Switches::*which, bool on);
    int post(platform::Job job);
    /// Pictures that are ahead of the job in the queue are skipped, and the geometry is worked out anew.
    int reconfigure(platform::Job job);
    void OnLifeCycleCallback(bool background);

    // On the camera queue.
    void DoStartCapture();
    void DoStopCapture();
    void reportCameraError(int result);
    void OnFrame(const platform::VideoSample& sample);
    std::int64_t captureTimeOf(Ticks cameraTime, platform::MediaClock::time_point taken);
    bool updateGeometry(platform::Size cameraSize);
    void OnFiltered(const platform::PixelBufferPtr& picture, std::int64_t timestamp);
    void OnProcessCallback(GlPicture picture, std::int64_t timestamp);
    void publish(GlPicture& picture, std::int64_t timestamp);

    VideoFilterFactory* const filterFactory_;
    CFrameRateControl frameRateControl_;
    std::atomic<int> pendingChanges_ = 0;
    std::atomic<int> appDegrees_ = 0;
    CLock lock_;
    Switches switches_;
    CLock tickLock_;
    std::shared_ptr<VideoFilterClient> filterClient_;

    // The control thread's.
    platform::Size captureSize_{640, 480};
    platform::Size requestedEncodeSize_ = defaultEncodeSize;
    int requestedCaptureDegrees_ = 0;

    // The camera queue's.
    platform::Size encodeSize_ = defaultEncodeSize;
    int captureDegrees_ = 0;
    bool isFront_ = false;
    bool mirrorsCapture_ = false;
    bool mirrorsPreview_ = true;
    bool needsGeometry_ = true;
    std::optional<Ticks> lastCameraTime_;
    VideoFormat announced_;
    SnapshotDelegate snapshot_;
    VideoFilter* filter_ = nullptr;
    std::shared_ptr<platform::GlContext> gl_;
    std::optional<EGLBlitter> blitter_;
    std::optional<platform::GlTexture> filtered_;
    VideoCapFilter beauty_;
    VideoWaterMark waterMark_;
    VideoRndView preview_;

    platform::SerialQueue queue_{"com.kelu.ave.vcap.queue"};
    CVideoCam camera_;
    AppLifeCycleObserver lifeCycle_;
    platform::Subscription ticks_;
};

}  // namespace AVE
