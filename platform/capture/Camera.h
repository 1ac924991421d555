// The machine's camera, front or back. Only one Camera in the process runs at a time.
//
// Any thread may call it. Pictures are BGRA and arrive on the queue given to start(); while that queue is
// busy only the newest one waits, and the others are dropped.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <stop_token>

#include "platform/capture/CaptureResult.h"
#include "platform/capture/VideoFeed.h"

namespace platform {

enum class CameraPosition { back = 1, front = 2 };

/// The way that the window is turned. The scene is upright in each; they decide the picture's shape.
enum class VideoOrientation { portrait = 1, portraitUpsideDown = 2, landscapeRight = 3, landscapeLeft = 4 };

namespace cameraPreset {
constexpr Size size352x288{352, 288};
constexpr Size size640x480{640, 480};
constexpr Size size960x540{960, 540};
constexpr Size size1280x720{1280, 720};
constexpr Size size1920x1080{1920, 1080};
}  // namespace cameraPreset

struct CameraConfiguration {
    CameraPosition position = CameraPosition::front;
    /// Longer side first; a portrait picture has it transposed. The source is cut to fill it.
    Size preset = cameraPreset::size1280x720;
    VideoOrientation orientation = VideoOrientation::portrait;
    int frameRate = 30;  ///< Held within 1 to 60.
    double zoom = 1;     ///< Held within 1 to 16.
    bool mirrored = false;
    /// Turns the finished picture clockwise, for a caller that expects a sensor lying on its side.
    int turnDegrees = 0;
    bool torch = false;     ///< Without effect unless hasTorch().
    bool autoFocus = true;  ///< Continuous; applied when a device that has it is opened.
    /// With a stand-in, a camera that is switched off holds the camera and gives black pictures.
    WhenSwitchedOff whenSwitchedOff = WhenSwitchedOff::fail;
};

class Camera {
public:
    explicit Camera(const CameraConfiguration& configuration = {});
    ~Camera();

    /// Restarts a running camera. `queue` must live until stop().
    CaptureResult start(Queue& queue, VideoFeed::Handler handler);

    /// Lets go of the camera. Afterwards the handler is not running on another thread and is not called
    /// again, so do not hold a lock that it takes.
    void stop();

    bool isRunning() const;

    CameraConfiguration configuration() const;

    /// Takes effect with the next picture. If the other camera cannot be opened, nothing changes; if it is
    /// switched off, the result tells of its stand-in.
    CaptureResult configure(const CameraConfiguration& configuration);

    /// The back camera has one, which brightens its picture.
    bool hasTorch() const;

    /// Blocks until no Camera of the process holds the camera, `timeout` of real time has passed, or a stop
    /// is asked of `stop`: the owner may let go on a thread of its own. Returns whether it is free. Do not
    /// call it from a handler.
    static bool waitUntilFree(std::chrono::steady_clock::duration timeout, std::stop_token stop = {});

private:
    mutable std::mutex mutex_;
    CameraConfiguration configuration_;
    std::unique_ptr<VideoFeed> feed_;
};

}  // namespace platform
