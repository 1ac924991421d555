/*
 * Turns the engine's calls into jobs on the camera queue and decides when the camera runs.
 * Settings travel into a job by value, and those that change how a picture is cut or turned go
 * through reconfigure(), which holds pictures back until the job has run. Capture, preview and the
 * background state meet in flip(), which queues a start or a stop of the camera when the three
 * together change their answer. The switches are shared with the camera queue under lock_.
 */
#include "framework/ve/modules/vcap/VideoCapImpl.h"

#include "framework/ve/engine/base/Log.h"

namespace AVE {
namespace {

using platform::Size;
using namespace platform::cameraPreset;

// Orientation 1 and any unknown value give 0.
int degreesOf(int orientation) {
    return orientation == 2 ? 180 : orientation == 3 ? 90 : orientation == 4 ? 270 : 0;
}

// Where the encoded picture lies across the camera's, only a band of that is used.
std::optional<Size> captureSizeFor(Size encoded, int appDegrees) {
    // With the app upright, a 640x480 camera picture stands 480 wide, so an encoded 640x360 would
    // be enlarged from a band of 480x270. Width 640 therefore picks 960x540, whose upright picture
    // is 540 wide.
    if (appDegrees % 180 == 0 && encoded.width > encoded.height) {
        const int width = encoded.width;
        // A width below 320 falls outside the steps and gets the largest size, as 1280 and above
        // do.
        return width >= 1280 || width < 320 ? size1920x1080
               : width >= 960               ? size1280x720
               : width >= 480               ? size960x540
                                            : size640x480;
    }
    if (appDegrees % 180 != 0 && encoded.height > encoded.width) {
        // This ladder has no 960x540 step: at 90 degrees an encoded 360x640 picks 1280x720.
        const int height = encoded.height;
        return height >= 1280 || height < 320 ? size1920x1080 : height >= 640 ? size1280x720 : size640x480;
    }
    // The two lie the same way, or the encoded picture is square, so the caller keeps the size it
    // has.
    return std::nullopt;
}

}  // namespace

// The background state is read here because the callback reports only later changes; an app that
// begins in the background must not open the camera.
CVideoCapImpl::CVideoCapImpl(CCaptureClock& clock, VideoFilterFactory* filterFactory)
    : CVideoCap(clock),
      filterFactory_(filterFactory),
      switches_{.inBackground = AppLifeCycleObserver::isInBackground()},
      camera_(queue_, std::bind_front(&CVideoCapImpl::OnFrame, this)),
      lifeCycle_(std::bind_front(&CVideoCapImpl::OnLifeCycleCallback, this)) {}

CVideoCapImpl::~CVideoCapImpl() {
    // Ticks and life cycle end first, so that neither can queue a job behind the last one. The
    // synchronous stop then runs after the jobs already queued, while the members they use still
    // exist.
    ticks_.reset();
    lifeCycle_.removeCallback();
    queue_.sync([this] { DoStopCapture(); });
}

int CVideoCapImpl::SetContext(CContext& context) {
    // The tick comes on the display clock's thread, while the camera queue swaps filterClient_ in
    // DoStartCapture and DoStopCapture, hence the lock.
    ticks_ = context.AddVideoListener([this](double, double) {
        const CAutoLock lock(tickLock_);
        if (filterClient_) {
            filterClient_->OnRender();
        }
    });
    return CVideoCap::SetContext(context);
}

int CVideoCapImpl::InitModule() {
    // Without a factory filter_ stays null, and pictures take the beauty chain instead.
    return post([this] { filter_ = filterFactory_ ? filterFactory_->Create() : nullptr; });
}

int CVideoCapImpl::StopModule() {
    StopCapture();
    return StopPreview();
}

int CVideoCapImpl::UninitModule() {
    // Waits, so that the app may free its factory afterwards.
    queue_.sync([this] {
        // The exchange makes a second call harmless, and a filter exists only if there was a
        // factory to destroy it.
        if (VideoFilter* filter = std::exchange(filter_, nullptr)) {
            filterFactory_->Destroy(filter);
        }
    });
    return 0;
}

// Each switch turns the camera on or off only when the other does not hold it, and the app is in front.
int CVideoCapImpl::StartCapture() {
    const CAutoLock lock(lock_);
    if (switches_.capturing) {
        CLog::RT("[INFO] vcap -- start capture[already started].\n");
    } else if (flip(&Switches::capturing, true)) {
        CLog::DBG("[DEBUG] video cap -- start capture.\n");
    } else {
        // Not a failure: the preview already runs the camera, or the app is in the background. The
        // switch is on, so publishing begins with the next picture that arrives.
        CLog::DBG("[DEBUG] video cap -- start capture[skip].\n");
    }
    return 0;
}

int CVideoCapImpl::StopCapture() {
    const CAutoLock lock(lock_);
    if (!switches_.capturing) {
        CLog::RT("[INFO] vcap -- stop capture[is not started].\n");
        return 0;
    }
    // The format is forgotten on the queue, so that a picture ahead of this job cannot announce it too early.
    post([this] {
        // With an empty format here, the next capture announces its format again even when the
        // size is the same.
        announced_ = {};
        output_.OnCommand(CStreamCommand::endOfStream);
    });
    // lock_ is held from before the post above until the switch is off. A picture that follows
    // that job waits for the lock in switches() and then sees capturing off, so none is published
    // after the end of the stream.
    if (flip(&Switches::capturing, false)) {
        CLog::RT("[INFO] vcap -- stop capture.\n");
    } else {
        CLog::RT("[INFO] vcap -- stop capture[skip].\n");
    }
    return 0;
}

int CVideoCapImpl::StartPreview() {
    const CAutoLock lock(lock_);
    if (switches_.previewing) {
        CLog::RT("[INFO] vcap -- start preview[already started].\n");
    } else if (flip(&Switches::previewing, true)) {
        CLog::RT("[INFO] vcap -- start preview.\n");
    } else {
        CLog::RT("[INFO] vcap -- start preview[skip].\n");
    }
    return 0;
}

int CVideoCapImpl::StopPreview() {
    const CAutoLock lock(lock_);
    if (!switches_.previewing) {
        CLog::RT("[INFO] vcap -- stop preview[is not started].\n");
    } else if (flip(&Switches::previewing, false)) {
        CLog::RT("[INFO] vcap -- stop preview.\n");
    } else {
        CLog::RT("[INFO] vcap -- stop preview[skip].\n");
    }
    return 0;
}

void CVideoCapImpl::OnLifeCycleCallback(bool background) {
    CLog::RT("[INFO] vcap -- enable[%d].\n", !background);
    const CAutoLock lock(lock_);
    // The other two switches keep their values, so a return to the foreground restarts the camera
    // for whichever was on.
    flip(&Switches::inBackground, background);
}

CVideoCapImpl::Switches CVideoCapImpl::switches() {
    const CAutoLock lock(lock_);
    return switches_;
}

bool CVideoCapImpl::flip(bool Switches::*which, bool on) {
    // With the preview on, turning capture on leaves wantsCamera() true before and after, so
    // nothing is queued. Turning on the first of the two in the foreground goes from false to true
    // and queues a start.
    const bool ran = switches_.wantsCamera();
    switches_.*which = on;
    if (switches_.wantsCamera() == ran) {
        return false;
    }
    // Posted under the lock, so that starts and stops reach the queue in the order of the changes,
    // which come from the control thread and from the life cycle callback.
    post(std::bind_front(ran ? &CVideoCapImpl::DoStopCapture : &CVideoCapImpl::DoStartCapture, this));
    return true;
}

// The 0 says only that the job was queued; a camera that fails later is reported through
// deviceError_.
int CVideoCapImpl::post(platform::Job job) {
    queue_.post(std::move(job));
    return 0;
}

int CVideoCapImpl::reconfigure(platform::Job job) {
    // Counted before the job is queued, so that OnFrame skips pictures from this moment on. With
    // two changes under way the count is 2, and the first job leaves 1, so pictures wait for the
    // second as well.
    ++pendingChanges_;
    return post([this, job = std::move(job)] {
        job();
        CLog::RT("[INFO] vcap -- need size.\n");
        needsGeometry_ = true;
        --pendingChanges_;
    });
}

int CVideoCapImpl::SetFrameRate(int framesPerSecond) {
    frameRateControl_.SetFrameRate(framesPerSecond);
    // While capturing, the camera keeps its own rate and frameRateControl_ alone thins the
    // pictures out.
    return switches().capturing ? 0 : post([=, this] { camera_.SetFrameRate(framesPerSecond); });
}

int CVideoCapImpl::SetResolution(int width, int height) {
    // The switches decide, not the camera itself, so this is refused in the background too.
    if (const Switches now = switches(); now.capturing || now.previewing) {
        CLog::RT("[WARN] vcap -- SetResolution camera is capturing\n");
        return -1;
    }
    if (Size{width, height} == captureSize_) {
        return 0;
    }
    CLog::RT("[WARN] vcap -- SetResolution [%d, %d]\n", width, height);
    // CVideoCam wants the longer side first: 360x640 is kept as 640x360.
    captureSize_ = {std::max(width, height), std::min(width, height)};
    // The job carries a copy, since captureSize_ belongs to the control thread.
    return reconfigure([this, size = captureSize_] { camera_.SetVideoSize(size); });
}

int CVideoCapImpl::SetEncodeResolution(int width, int height) {
    const Size size{width, height};
    if (std::exchange(requestedEncodeSize_, size) == size) {
        return 0;
    }
    // Without a pick this is the current size, which the comparison below then leaves alone.
    const Size picked = captureSizeFor(size, appDegrees_).value_or(captureSize_);
    CLog::RT("[INFO] vcap -- SetEncodeResolution, encode: %dx%d capture: %dx%d\n", width, height,
             picked.width, picked.height);
    // Raises only, and only when both sides grow: 960x540 replaces 640x480, but a smaller pick
    // never lowers a size set earlier.
    if (picked.width > captureSize_.width && picked.height > captureSize_.height) {
        SetResolution(picked.width, picked.height);
    }
    return reconfigure([this, size] { encodeSize_ = size; });
}

int CVideoCapImpl::SetFrontCam(int front) {
    return reconfigure([this, front] {
        isFront_ = front != 0;
        // Only the front camera's preview is mirrored, so the change of camera has to apply the
        // remembered wish again.
        preview_.doSetMirror(isFront_ && mirrorsPreview_);
        reportCameraError(camera_.SetFrontCam(isFront_));
    });
}

int CVideoCapImpl::SetCaptureRotation(int orientation) {
    CLog::RT("[INFO] video cap -- SetCaptureRotation %d\n", orientation);
    // Only upright against sideways counts here: 180 becomes 0 and 270 becomes 90.
    const int degrees = degreesOf(orientation) % 180;
    if (std::exchange(requestedCaptureDegrees_, degrees) == degrees) {
        return 0;
    }
    reconfigure([this, degrees] { captureDegrees_ = degrees; });
    return -1;
}

int CVideoCapImpl::SetAppOrientation(int orientation) {
    // Read by SetEncodeResolution, and on the camera queue the next time updateGeometry works the
    // geometry out.
    appDegrees_ = degreesOf(orientation);
    return 0;
}

int CVideoCapImpl::EnableTorch(bool on) {
    return post([=, this] { camera_.SetTorch(on); });
}

int CVideoCapImpl::TakeSnapshot(SnapshotDelegate done) {
    // Waits for the next processed picture; a second request before that replaces the first.
    return post([=, this] { snapshot_ = done; });
}

int CVideoCapImpl::SetView(platform::ViewHandlePtr view) {
    if (!view) {
        CLog::DBG("[DEBUG] video cap -- create view failed!\n");
    }
    return post([=, this] { preview_.setParent(view); });
}

int CVideoCapImpl::SetViewMode(int mode) {
    return post([=, this] { preview_.doSetViewMode(mode); });
}

int CVideoCapImpl::SetViewRotation(int degrees) {
    return post([=, this] { preview_.doSetViewRotation(degrees); });
}

int CVideoCapImpl::EnablePreviewMirror(bool on) {
    return post([=, this] {
        mirrorsPreview_ = on;
        preview_.doSetMirror(isFront_ && mirrorsPreview_);
    });
}

int CVideoCapImpl::EnableCapMirror(bool on) {
    // The mirroring is part of the blitter's coordinates, which only updateGeometry sets, so a
    // plain post would not be enough. It affects the preview too, which draws the same picture.
    return reconfigure([=, this] { mirrorsCapture_ = on; });
}

int CVideoCapImpl::EnableBeautifying(int features) {
    // The beauty settings have an effect only without an app filter, because OnFrame uses one or
    // the other.
    return post([=, this] { beauty_.doEnableBeautifying(features); });
}

int CVideoCapImpl::SetPolishStep(float step) {
    return post([=, this] { beauty_.doSetPolishStep(step); });
}

int CVideoCapImpl::SetPolishFactor(float factor) {
    return post([=, this] { beauty_.doSetPolishFactor(factor); });
}

int CVideoCapImpl::SetWhitenFactor(float factor) {
    return post([=, this] { beauty_.doSetWhitenFactor(factor); });
}

int CVideoCapImpl::SetSharpenFactor(float factor) {
    return post([=, this] { beauty_.doSetSharpenFactor(factor); });
}

int CVideoCapImpl::SetFilter(int index) {
    return post([=, this] { beauty_.doSetCustomizedFilter(index); });
}

int CVideoCapImpl::SetWaterMarkPath(const std::string& path) {
    return post([=, this] {
        // The published picture and the preview each draw their own mark, from one path but with
        // separate rectangles.
        waterMark_.setWaterMarkPath(path);
        preview_.doSetWaterMarkPath(path);
    });
}

int CVideoCapImpl::SetCapWaterMarkRect(platform::Rect rect) {
    return post([=, this] { waterMark_.setWaterMarkRect(rect); });
}

int CVideoCapImpl::SetPreviewWaterMarkRect(platform::Rect rect) {
    return post([=, this] { preview_.doSetWaterMarkRect(rect); });
}

}  // namespace AVE
