// What stands behind a camera or the screen: a device, a file or a generated scene. One thread at a time.
#pragma once

#include <memory>

#include "platform/capture/Camera.h"

namespace platform {

class VideoSource {
public:
    virtual ~VideoSource() = default;

    /// The upright picture at `time`, in any format, and the moment that it shows, which may lie a little
    /// before `time`. Without a new picture a device gives no pixels, and a file its last picture again,
    /// at `time`. `wanted` is a hint.
    virtual VideoSample pictureAt(MediaClock::time_point time, Size wanted) = 0;
};

/// Both follow the settings, and set `source` if they succeed.
CaptureResult openCameraSource(const CameraConfiguration& configuration,
                               std::shared_ptr<VideoSource>& source);
CaptureResult openScreenSource(std::shared_ptr<VideoSource>& source);

/// Whether front and back are one device, which cannot be opened twice.
bool camerasShareDevice();

}  // namespace platform
