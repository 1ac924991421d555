// The camera variant's work on the camera queue: the way of each picture.

#include "framework/ve/engine/base/Log.h"
#include "framework/ve/modules/vcap/VideoCapImpl.h"

namespace AVE {
namespace {

constexpr int clipMode = static_cast<int>(platform::ContentMode::fill);
// Distinct from the -1 and -2 of CVideoCam, as all three reach deviceError_.
constexpr int noGraphicsError = -3;

}  // namespace

void CVideoCapImpl::DoStartCapture() {
    // Before the camera runs, because loading the driver would make the first picture stale.
    gl_ = gl_ ? gl_ : platform::GlContext::create();
    // On failure the switches stay on and no filter is started. The later stop still runs
    // DoStopCapture, which copes with a missing client.
    if (const int result = gl_ ? camera_.StartCapture() : noGraphicsError; result != 0) {
        reportCameraError(result);
        return;
    }
    // Pictures arrive on this same queue, so none can come between the camera's start and the end
    // of this method. The client is null when there is no filter or its buffer type is unknown.
    const auto client = filter_ ? VideoFilterClient::Create(filter_->SupportBufferType(), queue_,
                                                            std::bind_front(&CVideoCapImpl::OnFiltered, this))
                                : nullptr;
    if (client) {
        filter_->AllocateAndStart(client);
        // Shown to the display tick only once the filter has been started with it.
        const CAutoLock lock(tickLock_);
        filterClient_ = client;
    }
    CLog::RT("[INFO] vcap -- need size.\n");
    needsGeometry_ = true;
    // The pause must not count as time between two pictures.
    lastCameraTime_.reset();
}

void CVideoCapImpl::DoStopCapture() {
    // The camera goes first, then the client is taken from the display tick, then the filter
    // stops, and only then is the client detached. The lock is released before the filter is
    // called, so app code never runs under tickLock_.
    camera_.StopCapture();
    std::unique_lock lock(tickLock_);
    const auto client = std::exchange(filterClient_, nullptr);
    lock.unlock();
    // The filter is already gone when the destructor comes here after UninitModule.
    if (client && filter_) {
        filter_->StopAndDeAllocate();
    }
    if (client) {
        client->Destroy();
    }
}

void CVideoCapImpl::reportCameraError(int result) {
    if (result != 0) {
        deviceError_("camera", result);
    }
}

void CVideoCapImpl::OnFrame(const platform::VideoSample& sample) {
    // Pictures queued before a stop or a change still arrive and are dropped here.
    if (pendingChanges_ > 0 || !switches().wantsCamera()) {
        CLog::RT("[INFO] vcap -- on frame[skip].\n");
        return;
    }
    const auto cameraTime = std::chrono::duration_cast<Ticks>(sample.time.time_since_epoch());
    // Taken before the rate control may drop the picture, so that the clock is also told the
    // intervals of dropped ones.
    const std::int64_t timestamp = captureTimeOf(cameraTime, sample.time);
    const platform::GlContext::Scope scope(gl_);
    // Geometry comes first, so that a picture refused for its rotation does not use up a turn in
    // the rate control.
    if (!updateGeometry(sample.pixels->size()) || !frameRateControl_.UpdateFrame(cameraTime)) {
        return;
    }
    auto picture = blitter_->blit(*sample.pixels);
    // A filter needs the pixels in memory, while the beauty chain works from the picture itself.
    if (!picture || (filter_ && !picture->lock())) {
        CLog::RT("[INFO] vcap -- on frame failed pb:%p image size [%d, %d]\n", sample.pixels.get(),
                 encodeSize_.width, encodeSize_.height);
    } else if (filter_) {
        feedFilter(*filter_, picture->lock(), timestamp);
    } else {
        OnProcessCallback(beauty_.doRender(*picture), timestamp);
    }
}

std::int64_t CVideoCapImpl::captureTimeOf(Ticks cameraTime, platform::MediaClock::time_point taken) {
    const auto last = std::exchange(lastCameraTime_, cameraTime);
    // For camera times 1000 and 1033 after a start, the clock gets 0 with the first-picture flag
    // set, then 33 without it.
    return clock_.GetTime(last ? (cameraTime - *last).count() : 0, !last, taken);
}

/// False for a picture that the camera took before it was turned.
bool CVideoCapImpl::updateGeometry(platform::Size cameraSize) {
    if (!blitter_) {
        blitter_.emplace();
    }
    // A camera size that changes by itself also leads to new coordinates.
    if (!needsGeometry_ && blitter_->inputSize() == cameraSize) {
        return true;
    }
    const int appDegrees = appDegrees_;
    // The front camera is turned the other way when the app lies on its side: at 90 degrees it
    // gives 270 and the back camera 90, while at 0 both give 0.
    const int degrees = appDegrees + (isFront_ && appDegrees % 180 != 0 ? 180 : 0) + captureDegrees_;
    // needsGeometry_ stays set, so the next picture tries again and passes once SetRotation finds
    // nothing to change.
    if (camera_.SetRotation(degrees)) {
        return false;
    }
    CLog::RT("[INFO] vcap -- rotation:[%d, %d]\n", appDegrees, degrees);
    blitter_->updateCoords(encodeSize_, cameraSize, clipMode, degrees,
                           EGLBlitter::yAfterRotation | (mirrorsCapture_ ? EGLBlitter::xAfterRotation : 0));
    sizeChanged_(encodeSize_.width, encodeSize_.height);
    needsGeometry_ = false;
    return true;
}

void CVideoCapImpl::OnFiltered(const platform::PixelBufferPtr& picture, std::int64_t timestamp) {
    // An asynchronous filter's picture comes in a job of its own, outside the scope that OnFrame
    // opened.
    const platform::GlContext::Scope scope(gl_);
    if ((filtered_ ? *filtered_ : filtered_.emplace()).upload(*picture)) {
        OnProcessCallback(GlPicture(*filtered_, picture), timestamp);
    }
}

void CVideoCapImpl::OnProcessCallback(GlPicture picture, std::int64_t timestamp) {
    // Taken before the watermark is drawn. If the pixels cannot be locked, the request stays for
    // the next picture.
    if (snapshot_ && picture.lock()) {
        std::exchange(snapshot_, {})(makeSnapshot(*picture.lock()));
    }
    const Switches now = switches();
    if (now.capturing) {
        auto stamped = waterMark_.blit(picture);
        // Without a stamped copy the plain picture is published.
        publish(stamped ? *stamped : picture, timestamp);
    }
    if (now.previewing) {
        preview_.doRenderBuf(picture.texture());
    }
}

void CVideoCapImpl::publish(GlPicture& picture, std::int64_t timestamp) {
    const auto [width, height] = picture.size();
    // Four bytes for each pixel, so a width of 360 gives rows of 1440 bytes.
    const VideoFormat format{CodecId::bgra, width, height, {4 * width}, 1};
    if (std::exchange(announced_, format) != format) {
        output_.OnFormat(CStreamType(format));
        CLog::RT("[INFO] vcap -- onFormat w: %d h:%d \n", width, height);
    }
    CMemDataBlock* block = nullptr;
    output_.GetBuffer(block);
    // No buffer to lend means that this picture is dropped.
    if (!block) {
        return;
    }
    if (const auto target = pictureIn(*block, format); target && picture.lock()) {
        CopyVideoFrameToPixelBuffer(*picture.lock(), *target);
        block->filled = true;
        block->timeStamp = timestamp;
    }
    // A block that was obtained goes back even when nothing was copied into it; filled is then not
    // set here.
    output_.OnBuffer(*block);
}

}  // namespace AVE
