// What the push pipeline's pictures are like: size, rates, capture preset and orientation.
// A plain value. The pipeline's parts share one and read it on their own threads, so change it before use.
#pragma once

#include <QString>
#include <QVariantMap>
#include <cstddef>
#include <memory>

#include "platform/capture/Camera.h"

namespace kx {

enum class JXSessionPreset { size640x480 = 0, size960x540 = 1, size1280x720 = 2 };

class JXLiveVideoConfiguration {
public:
    using Ptr = std::shared_ptr<JXLiveVideoConfiguration>;

    static Ptr defaultConfiguration();
    /// Qualities 0 to 8 are 360x640, 540x960 and 720x1280, each at 15, 24 and 30 frames a second.
    /// Any other gives a configuration of zeros.
    static Ptr defaultConfigurationForQuality(
        int quality, platform::VideoOrientation orientation = platform::VideoOrientation::portrait);

    bool videoSizeRespectingAspectRatio = false;
    platform::VideoOrientation outputImageOrientation = platform::VideoOrientation::portrait;
    bool autorotate = false;
    int videoFrameRate = 0;
    int videoMaxKeyframeInterval = 0;  ///< In frames.
    int videoBitRate = 0;              ///< In bit/s, like its limits.

    /// The size of the encoded picture.
    platform::Size videoSize() const;
    void setVideoSize(platform::Size size) { videoSize_ = size; }

    // A limit is refused unless it lies strictly beyond the current rate.
    int videoMaxFrameRate() const { return videoMaxFrameRate_; }
    void setVideoMaxFrameRate(int rate);
    int videoMinFrameRate() const { return videoMinFrameRate_; }
    void setVideoMinFrameRate(int rate);
    int videoMaxBitRate() const { return videoMaxBitRate_; }
    void setVideoMaxBitRate(int rate);
    int videoMinBitRate() const { return videoMinBitRate_; }
    void setVideoMinBitRate(int rate);

    JXSessionPreset sessionPreset() const { return sessionPreset_; }
    /// Every camera supports every preset, as its source is scaled to it.
    void setSessionPreset(JXSessionPreset preset) { sessionPreset_ = preset; }
    QString avSessionPreset() const;
    /// The preset as platform::Camera takes it.
    platform::Size cameraPreset() const;

    bool landscape() const;
    /// The camera's picture, once it has been cut to 16:9.
    platform::Size captureOutVideoSize() const;
    /// The stored size, narrowed to the camera's shape and to even sides.
    platform::Size aspectRatioVideoSize() const;

    QVariantMap encode() const;
    static JXLiveVideoConfiguration decode(const QVariantMap& archive);

    bool operator==(const JXLiveVideoConfiguration& other) const { return encode() == other.encode(); }
    std::size_t hash() const;
    QString description() const;

private:
    platform::Size videoSize_;
    int videoMaxFrameRate_ = 0;
    int videoMinFrameRate_ = 0;
    int videoMaxBitRate_ = 0;
    int videoMinBitRate_ = 0;
    JXSessionPreset sessionPreset_ = JXSessionPreset::size640x480;
};

}  // namespace kx
