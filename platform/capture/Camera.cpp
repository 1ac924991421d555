#include "platform/capture/Camera.h"

#include <algorithm>
#include <condition_variable>
#include <utility>

#include "platform/capture/SourceSetting.h"
#include "platform/capture/VideoSource.h"

namespace platform {
namespace {

/// The one owner of the process's camera, and a wait for its going.
class Ownership {
public:
    bool take() {
        const std::lock_guard lock(mutex_);
        return !std::exchange(taken_, true);
    }

    void release() {
        {
            const std::lock_guard lock(mutex_);
            taken_ = false;
        }
        freed_.notify_all();
    }

    bool waitUntilFree(std::chrono::steady_clock::duration timeout, std::stop_token stop) {
        std::unique_lock lock(mutex_);
        return freed_.wait_for(lock, stop, timeout, [this] { return !taken_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable_any freed_;
    bool taken_ = false;
};

Ownership& ownership() {
    static auto* one = new Ownership;
    return *one;
}

VideoFeed::Shape shapeOf(const CameraConfiguration& configuration) {
    const bool portrait = configuration.orientation == VideoOrientation::portrait ||
                          configuration.orientation == VideoOrientation::portraitUpsideDown;
    const Size preset{std::min(configuration.preset.width, PixelBuffer::maxSidePixels),
                      std::min(configuration.preset.height, PixelBuffer::maxSidePixels)};
    return {.size = portrait ? preset.transposed() : preset,
            .frameRate = configuration.frameRate,
            .zoom = configuration.zoom,
            .mirrored = configuration.mirrored,
            .turnDegrees = configuration.turnDegrees,
            .brightened = configuration.torch && configuration.position == CameraPosition::back};
}

}  // namespace

Camera::Camera(const CameraConfiguration& configuration) : configuration_(configuration) {}

Camera::~Camera() {
    stop();
}

CaptureResult Camera::start(Queue& queue, VideoFeed::Handler handler) {
    stop();
    if (CaptureResult permitted = checkPermission(Permission::camera, "camera"); !permitted) {
        return permitted;
    }
    const std::lock_guard lock(mutex_);
    if (!ownership().take()) {
        return {CaptureStatus::busy, "The camera is in use; stop its other user first"};
    }
    std::shared_ptr<VideoSource> source;
    CaptureResult result = openCameraSource(configuration_, source);
    if (result) {
        feed_ = std::make_unique<VideoFeed>(std::move(source), shapeOf(configuration_), queue,
                                            std::move(handler));
    } else {
        ownership().release();
    }
    return result;
}

void Camera::stop() {
    std::unique_lock lock(mutex_);
    std::unique_ptr<VideoFeed> feed = std::move(feed_);
    // The handler, which the feed waits for, may be calling this camera.
    lock.unlock();
    if (feed) {
        feed.reset();
        ownership().release();
    }
}

bool Camera::isRunning() const {
    const std::lock_guard lock(mutex_);
    return feed_ != nullptr;
}

CameraConfiguration Camera::configuration() const {
    const std::lock_guard lock(mutex_);
    return configuration_;
}

CaptureResult Camera::configure(const CameraConfiguration& configuration) {
    const std::lock_guard lock(mutex_);
    CaptureResult result;
    if (feed_) {
        std::shared_ptr<VideoSource> source;
        if (configuration.position != configuration_.position && !camerasShareDevice()) {
            if (result = openCameraSource(configuration, source); !result) {
                return result;
            }
        }
        feed_->change(shapeOf(configuration), std::move(source));
    }
    configuration_ = configuration;
    return result;
}

bool Camera::hasTorch() const {
    return configuration().position == CameraPosition::back;
}

bool Camera::waitUntilFree(std::chrono::steady_clock::duration timeout, std::stop_token stop) {
    return ownership().waitUntilFree(timeout, std::move(stop));
}

}  // namespace platform
