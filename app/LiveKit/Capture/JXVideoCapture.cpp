/*
 * Takes camera pictures through a filter graph to a delegate, a preview and, if asked for, a movie
 * file. Callers change settings under `mutex_`, and the processing queue gets copies of them in
 * posted jobs, so the graph, the recording and the picture's time need no lock. The graph reports
 * back through two callbacks: `processVideo` serves the delegate and stills, `show` the recording
 * and the preview. `outputMutex_` guards what callers and that queue share, the last picture and
 * the preview view. A start must queue the graph before the camera delivers, because the picture
 * handler uses it unchecked.
 */
#include "app/LiveKit/Capture/JXVideoCapture.h"

#include "app/Common/Log/Logger.h"
#include "app/LiveKit/Image/ImageContext.h"
#include "app/LiveKit/Objects/PictureLosses.h"
#include "platform/capture/VideoFeed.h"
#include "platform/device/Machine.h"

namespace kx {
namespace {

using platform::CameraConfiguration;
using platform::CameraPosition;

/// A camera that runs but has gone silent must not freeze whoever asks for a still.
constexpr std::chrono::milliseconds longestWaitForImage{500};

void keepScreenAwake(bool awake) {
    platform::machine().idleTimerDisabled.set(awake);
}

void logOutcome(const platform::CaptureResult& result) {
    if (result.isStandIn) {
        logLine(QString::fromStdString(result.message) + "; the live shows a black picture in its place");
    } else if (!result) {
        logError(QString::fromStdString(result.message));
    }
}

void statusBarChanged(bool isLandscape) {
    logLine(QString("UIApplicationWillChangeStatusBarOrientationNotification. UserInfo: %1")
                .arg(isLandscape ? "landscape" : "portrait"));
}

}  // namespace

// The later initialisers read `configuration_`, as the parameter has been moved from by then. The
// application state is watched only after the members that its handlers use have been built.
JXVideoCapture::JXVideoCapture(JXLiveVideoConfiguration::Ptr configuration, JXVideoCaptureDelegate* delegate)
    : configuration_(std::move(configuration)),
      delegate_(delegate),
      videoCamera_({.preset = configuration_->cameraPreset(),
                    .orientation = configuration_->outputImageOrientation,
                    .frameRate = configuration_->videoFrameRate,
                    .mirrored = true,
                    // A live without a camera still goes out, at its size and rate.
                    .whenSwitchedOff = platform::WhenSwitchedOff::standIn}),
      frameRate_(configuration_->videoFrameRate),
      applicationState_(platform::machine().applicationState.watch([this](platform::ApplicationState state) {
          state == platform::ApplicationState::background ? willEnterBackground() : willEnterForeground();
      })),
      orientation_(platform::machine().isLandscape.watch(statusBarChanged)) {}

JXVideoCapture::~JXVideoCapture() {
    // The watch ends first, so that no change of state can pause the capture or touch the idle
    // timer during the teardown.
    applicationState_.reset();
    keepScreenAwake(false);
    videoCamera_.stop();
    // Jobs posted earlier hold `this`; waiting here lets them run out before the members go. The
    // graph and the recording are also destroyed on the queue that uses them.
    imageContext().queue.sync([this] {
        graph_.reset();
        recording_.reset();
    });
    setPreView(nullptr);
}

void JXVideoCapture::setRunning(bool running) {
    const std::lock_guard lock(mutex_);
    // Setting the same value again does nothing, so a second start neither restarts the camera nor
    // begins the movie file anew.
    if (std::exchange(running_, running) == running) {
        return;
    }
    keepScreenAwake(running);
    platform::Queue& queue = imageContext().queue;
    if (!running) {
        videoCamera_.stop();
        captured_.reset();
        // Posted rather than done here, because the recording belongs to the processing queue; it
        // ends behind the jobs already waiting there.
        queue.post([this] { recording_.reset(); });
        return;
    }
    // Queued ahead of the camera's start, so that `graph_` holds a value when the first picture is
    // processed.
    reloadFilter();
    if (saveLocalVideo_) {
        // The path is copied into the job, so a later change of the setting does not reach this
        // recording.
        queue.post([this, file = saveLocalVideoPath_] { recording_.emplace(file, *configuration_); });
    }
    // The camera's thread takes a picture at each moment of its rhythm, unless it wakes too late for some;
    // of those that it takes, one that a newer picture replaced before the filters were free never reaches
    // them. (The pictures' own times are those of the source, whose rate may differ.)
    cameraTaken_ = std::make_shared<std::atomic<std::int64_t>>(0);
    // Connected before the camera starts, so that the first picture is counted as taken before it
    // is counted as reached. Each start makes a new counter, and both handlers share ownership of
    // it, so a late call from an earlier run cannot disturb the new count.
    captured_ = platform::capturedPictures().connect(
        [this, taken = cameraTaken_, pace = PicturePace()](const platform::VideoSample&) mutable {
            ++*taken;
            pictureLosses().lost(PictureStage::camera, pace.take(platform::MediaClock::now(), frameRate_));
        });
    logOutcome(
        videoCamera_.start(queue, [this, taken = cameraTaken_, reached = std::int64_t{0},
                                   told = std::int64_t{0}](const platform::VideoSample& sample) mutable {
            // The newest that was taken may still wait for the filters.
            if (const std::int64_t behind = *taken - ++reached - 1; behind > told) {
                // Only the growth since the last report is passed on. With 5 taken and this the
                // 3rd to arrive, `behind` is 5 - 3 - 1 = 1 and one loss is reported; at 6 taken
                // and the 4th it is still 1, and nothing more is.
                pictureLosses().lost(PictureStage::filters, behind - told);
                told = behind;
            }
            // A paused picture has already been counted as reached, so a pause does not show up as
            // losses in the filters.
            if (!paused_) {
                // The graph hands the picture on before it returns.
                pictureTime_ = sample.time;
                graph_->process(sample.pixels);
            }
        }));
}

platform::ViewHandlePtr JXVideoCapture::preView() const {
    const std::lock_guard lock(outputMutex_);
    return preView_;
}

void JXVideoCapture::setPreView(platform::ViewHandlePtr view) {
    const std::lock_guard lock(outputMutex_);
    // The view being replaced is cleared, so it does not keep the last picture. Passing the same
    // view again leaves its picture alone.
    if (preView_ && preView_ != view) {
        preView_->clear();
    }
    preView_ = std::move(view);
}

void JXVideoCapture::setCaptureDevicePosition(CameraPosition /*position*/) {
    const std::lock_guard lock(mutex_);
    configureCamera([this](CameraConfiguration& camera) {
        camera.position =
            camera.position == CameraPosition::front ? CameraPosition::back : CameraPosition::front;
        // A rate set through `setVideoFrameRate` does not survive the turn; the configured one
        // applies again.
        camera.frameRate = configuration_->videoFrameRate;
        // These belong to the device that is being left.
        camera.torch = false;
        camera.zoom = 1;
    });
}

void JXVideoCapture::setVideoFrameRate(int rate) {
    const std::lock_guard lock(mutex_);
    // Zero and negative rates are ignored without a message.
    if (rate > 0) {
        configureCamera([rate](CameraConfiguration& camera) { camera.frameRate = rate; });
    }
}

void JXVideoCapture::setTorch(bool on) {
    const std::lock_guard lock(mutex_);
    if (!videoCamera_.hasTorch()) {
        logLine("Torch not available in current camera input");
        return;
    }
    CameraConfiguration camera = videoCamera_.configuration();
    camera.torch = on;
    if (const platform::CaptureResult result = videoCamera_.configure(camera); !result) {
        logError("Error while locking device for torch: " + QString::fromStdString(result.message));
    }
}

void JXVideoCapture::setMirror(bool on) {
    const std::lock_guard lock(mutex_);
    mirror_ = on;
    // The empty change is enough, as `configureCamera` works out the mirroring from `mirror_` each
    // time.
    configureCamera([](CameraConfiguration&) {});
}

void JXVideoCapture::setZoomScale(double scale) {
    const std::lock_guard lock(mutex_);
    configureCamera([scale](CameraConfiguration& camera) { camera.zoom = scale; });
}

void JXVideoCapture::setEffectFilter(ImageFilterPtr filter) {
    const std::lock_guard lock(mutex_);
    stages_.effect = std::move(filter);
    reloadFilter();
}

void JXVideoCapture::setBeautyFace(bool on) {
    const std::lock_guard lock(mutex_);
    if (std::exchange(stages_.beautyFace, on) != on) {
        reloadFilter();
    }
}

void JXVideoCapture::setBeautyLevel(double level) {
    const std::lock_guard lock(mutex_);
    stages_.beautyLevel = level;
    // Levels are set on the existing graph, which spares a rebuild while a slider moves.
    reloadLevels();
}

void JXVideoCapture::setBrightLevel(double level) {
    const std::lock_guard lock(mutex_);
    stages_.brightLevel = level;
    reloadLevels();
}

void JXVideoCapture::setWarterMarkView(std::optional<JXWatermark> watermark) {
    const std::lock_guard lock(mutex_);
    stages_.watermark = std::move(watermark);
    reloadFilter();
}

void JXVideoCapture::setSaveLocalVideo(bool save) {
    const std::lock_guard lock(mutex_);
    saveLocalVideo_ = save;
}

void JXVideoCapture::setSaveLocalVideoPath(std::filesystem::path path) {
    const std::lock_guard lock(mutex_);
    saveLocalVideoPath_ = std::move(path);
}

platform::PixelBufferPtr JXVideoCapture::currentImage() const {
    std::unique_lock lock(outputMutex_);
    if (videoCamera_.isRunning() && !paused_) {
        const platform::PixelBufferPtr previous = lastImage_;
        // The wait releases `outputMutex_`, without which `processVideo` could not store the next
        // picture. `mutex_` is not held, so settings can still change meanwhile. After 500 ms
        // without a new picture the old one is returned, or null if there was none.
        imageChanged_.wait_for(lock, longestWaitForImage, [&] { return lastImage_ != previous; });
    }
    return lastImage_;
}

void JXVideoCapture::reloadFilter() {
    // `stages_` is copied while the caller holds `mutex_`, which the processing queue never takes.
    // Replacing the graph in a job of that queue keeps it from being destroyed while a picture is
    // inside it.
    imageContext().queue.post([this, stages = stages_] {
        graph_.emplace(*configuration_, stages, std::bind_front(&JXVideoCapture::processVideo, this),
                       std::bind_front(&JXVideoCapture::show, this));
    });
}

void JXVideoCapture::reloadLevels() {
    imageContext().queue.post([this, beauty = stages_.beautyLevel, bright = stages_.brightLevel] {
        // Without a graph there is nothing to update; the levels stay in `stages_`, and the next
        // `reloadFilter` picks them up.
        if (graph_) {
            graph_->setLevels(beauty, bright);
        }
    });
}

void JXVideoCapture::configureCamera(const std::function<void(CameraConfiguration&)>& change) {
    CameraConfiguration camera = videoCamera_.configuration();
    change(camera);
    // Set after `change`, which may have turned the camera: with `mirror_` on, going from front to
    // back gives false here.
    camera.mirrored = mirror_ && camera.position == CameraPosition::front;
    logOutcome(videoCamera_.configure(camera));
    // Read back from the camera instead of taken from the request, so that the loss count follows
    // the rate that the camera reports.
    frameRate_ = videoCamera_.configuration().frameRate;
}

void JXVideoCapture::willEnterBackground() {
    keepScreenAwake(false);
    // Raised before the wait below: a picture already in the graph is completed first, and one
    // that comes after `finish` sees the flag and stays out of the graph.
    paused_ = true;
    imageContext().queue.sync([] { imageContext().finish(); });
}

void JXVideoCapture::willEnterForeground() {
    paused_ = false;
    keepScreenAwake(true);
}

void JXVideoCapture::processVideo(const platform::PixelBufferPtr& picture) {
    // Called without `outputMutex_`, so a slow delegate does not hold up callers that set the
    // preview or ask for a still.
    delegate_->captureOutputPixelBuffer(*this, picture, pictureTime_);
    const std::lock_guard lock(outputMutex_);
    lastImage_ = picture;
    imageChanged_.notify_all();
}

void JXVideoCapture::show(const platform::PixelBufferPtr& picture) {
    if (recording_) {
        recording_->append(picture, pictureTime_);
    }
    const std::lock_guard lock(outputMutex_);
    if (preView_) {
        // Presented under the lock, so that a view which `setPreView` has cleared and replaced
        // cannot be drawn to afterwards.
        preView_->present(picture, platform::ContentMode::fill);
    }
}

}  // namespace kx
