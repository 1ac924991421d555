/*
 * Turns a quality number or a saved map into capture and encoder settings, and works out the
 * picture sizes that follow from them. A quality row names a session preset, and the preset's own
 * row gives the camera size and the upright 9:16 output size. The output size is turned for
 * landscape each time it is asked for, so it follows a later change of orientation or preset.
 * Saving, comparing and hashing all rest on the same encoded map.
 */
#include "app/LiveKit/Configuration/JXLiveVideoConfiguration.h"

#include <QHash>
#include <QSize>
#include <algorithm>
#include <array>
#include <cmath>

namespace kx {
namespace {

using platform::Size;
using platform::VideoOrientation;

// Row 1 of the qualities table: 360x640 at 24 frames a second and 600 kbit/s.
constexpr int defaultQuality = 1;
constexpr int keyFrameIntervalSeconds = 2;

struct CapturePreset {
    const char* name;
    Size camera;
    Size portraitOutput;
};

// Indexed by the value of JXSessionPreset, so the rows must keep the order of that enum.
constexpr std::array<CapturePreset, 3> capturePresets{{
    {"AVCaptureSessionPreset640x480", platform::cameraPreset::size640x480, {360, 640}},
    {"AVCaptureSessionPresetiFrame960x540", platform::cameraPreset::size960x540, {540, 960}},
    {"AVCaptureSessionPreset1280x720", platform::cameraPreset::size1280x720, {720, 1280}},
}};

// A decoded preset can hold any integer. The cast makes a negative one huge, so -1 and 3 both fall
// back to row 0 instead of reading past the table.
const CapturePreset& capturePreset(JXSessionPreset preset) {
    const auto index = static_cast<std::size_t>(preset);
    return capturePresets[index < capturePresets.size() ? index : 0];
}

struct Quality {
    JXSessionPreset preset;
    int frameRate;
    int minFrameRate;
    int bitRate;
    int maxBitRate;
    int minBitRate;
};

// The index is the quality number. In each row the limits lie strictly on either side of the rate,
// or the setters would refuse them; the maximum bit rate is 1.2 times the rate, such as 600'000
// for 500'000.
constexpr std::array<Quality, 9> qualities{{
    {JXSessionPreset::size640x480, 15, 10, 500'000, 600'000, 400'000},
    {JXSessionPreset::size640x480, 24, 12, 600'000, 720'000, 500'000},
    {JXSessionPreset::size640x480, 30, 15, 800'000, 960'000, 600'000},
    {JXSessionPreset::size960x540, 15, 10, 800'000, 960'000, 500'000},
    {JXSessionPreset::size960x540, 24, 12, 800'000, 960'000, 500'000},
    {JXSessionPreset::size960x540, 30, 15, 1'000'000, 1'200'000, 500'000},
    {JXSessionPreset::size1280x720, 15, 10, 1'000'000, 1'200'000, 500'000},
    {JXSessionPreset::size1280x720, 24, 12, 1'200'000, 1'440'000, 800'000},
    {JXSessionPreset::size1280x720, 30, 15, 1'200'000, 1'440'000, 500'000},
}};

}  // namespace

JXLiveVideoConfiguration::Ptr JXLiveVideoConfiguration::defaultConfiguration() {
    return defaultConfigurationForQuality(defaultQuality);
}

JXLiveVideoConfiguration::Ptr JXLiveVideoConfiguration::defaultConfigurationForQuality(
    int quality, VideoOrientation orientation) {
    auto configuration = std::make_shared<JXLiveVideoConfiguration>();
    configuration->outputImageOrientation = orientation;
    // A negative quality becomes a huge unsigned number and is caught here too. The orientation
    // has already been set, so it is kept even then.
    if (static_cast<std::size_t>(quality) >= qualities.size()) {
        return configuration;
    }
    const Quality& row = qualities[quality];
    configuration->setSessionPreset(row.preset);
    // The rates go in before their limits, because the setters compare with the current rate.
    // Against a frame rate still at 0, a minimum of 10 would be refused.
    configuration->videoFrameRate = row.frameRate;
    configuration->setVideoMinFrameRate(row.minFrameRate);
    // The interval counts frames, so it grows with the rate to stay at two seconds: 30 frames at
    // 15 a second, 60 at 30.
    configuration->videoMaxKeyframeInterval = keyFrameIntervalSeconds * row.frameRate;
    configuration->videoBitRate = row.bitRate;
    configuration->setVideoMaxBitRate(row.maxBitRate);
    configuration->setVideoMinBitRate(row.minBitRate);
    const Size size = capturePreset(row.preset).portraitOutput;
    configuration->setVideoSize(configuration->landscape() ? size.transposed() : size);
    return configuration;
}

// With the flag on, the result can be smaller than what setVideoSize stored; the stored size
// itself stays as it was.
Size JXLiveVideoConfiguration::videoSize() const {
    return videoSizeRespectingAspectRatio ? aspectRatioVideoSize() : videoSize_;
}

// A refused value leaves the earlier limit in place without any signal. The check is made only
// here, so a later change of videoFrameRate does not test the limit again.
void JXLiveVideoConfiguration::setVideoMaxFrameRate(int rate) {
    videoMaxFrameRate_ = rate > videoFrameRate ? rate : videoMaxFrameRate_;
}

void JXLiveVideoConfiguration::setVideoMinFrameRate(int rate) {
    videoMinFrameRate_ = rate < videoFrameRate ? rate : videoMinFrameRate_;
}

void JXLiveVideoConfiguration::setVideoMaxBitRate(int rate) {
    videoMaxBitRate_ = rate > videoBitRate ? rate : videoMaxBitRate_;
}

void JXLiveVideoConfiguration::setVideoMinBitRate(int rate) {
    videoMinBitRate_ = rate < videoBitRate ? rate : videoMinBitRate_;
}

QString JXLiveVideoConfiguration::avSessionPreset() const {
    return capturePreset(sessionPreset_).name;
}

Size JXLiveVideoConfiguration::cameraPreset() const {
    return capturePreset(sessionPreset_).camera;
}

bool JXLiveVideoConfiguration::landscape() const {
    return outputImageOrientation == VideoOrientation::landscapeLeft ||
           outputImageOrientation == VideoOrientation::landscapeRight;
}

Size JXLiveVideoConfiguration::captureOutVideoSize() const {
    const Size size = capturePreset(sessionPreset_).portraitOutput;
    return landscape() ? size.transposed() : size;
}

// Each side is the smaller of its stored value and what the other side calls for. With 500x500
// stored and a 360x640 shape, the width is 500 * 360 / 640 = 281.25, rounded up to 282, and the
// height stays 500, as 889 would exceed it. Clearing the lowest bit makes a side even. The shape
// comes from the preset table, so it never divides by zero.
Size JXLiveVideoConfiguration::aspectRatioVideoSize() const {
    const Size shape = captureOutVideoSize();
    const auto fitted = [](int limit, double proportional) {
        return std::min(limit, static_cast<int>(std::ceil(proportional))) & ~1;
    };
    return {fitted(videoSize_.width, 1.0 * videoSize_.height * shape.width / shape.height),
            fitted(videoSize_.height, 1.0 * videoSize_.width * shape.height / shape.width)};
}

// The size saved is the effective one from videoSize(), not the stored one. Two configurations
// whose different stored sizes fit to the same result can therefore compare equal. The keys must
// match those that decode() reads.
QVariantMap JXLiveVideoConfiguration::encode() const {
    return {{"videoSize", QSize(videoSize().width, videoSize().height)},
            {"videoFrameRate", videoFrameRate},
            {"videoMaxFrameRate", videoMaxFrameRate_},
            {"videoMinFrameRate", videoMinFrameRate_},
            {"videoMaxKeyframeInterval", videoMaxKeyframeInterval},
            {"videoBitRate", videoBitRate},
            {"videoMaxBitRate", videoMaxBitRate_},
            {"videoMinBitRate", videoMinBitRate_},
            {"sessionPreset", static_cast<int>(sessionPreset_)},
            {"outputImageOrientation", static_cast<int>(outputImageOrientation)},
            {"autorotate", autorotate},
            {"videoSizeRespectingAspectRatio", videoSizeRespectingAspectRatio}};
}

// Fields are written directly, not through the setters, so that limits come back exactly as saved.
// A missing key reads as 0 or false.
JXLiveVideoConfiguration JXLiveVideoConfiguration::decode(const QVariantMap& archive) {
    JXLiveVideoConfiguration result;
    // A missing size reads as -1x-1, which this raises to 0x0.
    const QSize size = archive["videoSize"].toSize().expandedTo({0, 0});
    result.videoSize_ = {size.width(), size.height()};
    result.videoFrameRate = archive["videoFrameRate"].toInt();
    result.videoMaxFrameRate_ = archive["videoMaxFrameRate"].toInt();
    result.videoMinFrameRate_ = archive["videoMinFrameRate"].toInt();
    result.videoMaxKeyframeInterval = archive["videoMaxKeyframeInterval"].toInt();
    result.videoBitRate = archive["videoBitRate"].toInt();
    result.videoMaxBitRate_ = archive["videoMaxBitRate"].toInt();
    result.videoMinBitRate_ = archive["videoMinBitRate"].toInt();
    result.sessionPreset_ = static_cast<JXSessionPreset>(archive["sessionPreset"].toInt());
    result.outputImageOrientation = static_cast<VideoOrientation>(archive["outputImageOrientation"].toInt());
    result.autorotate = archive["autorotate"].toBool();
    result.videoSizeRespectingAspectRatio = archive["videoSizeRespectingAspectRatio"].toBool();
    return result;
}

// Built from the same map as operator==, so equal configurations get equal hashes. The reverse
// does not hold: XOR ignores order, and two fields that swap their values leave the hash
// unchanged.
std::size_t JXLiveVideoConfiguration::hash() const {
    std::size_t result = qHash(avSessionPreset());
    for (const QVariant& value : encode()) {
        // Only the size converts to QSize; the numbers and flags go through toInt().
        result ^= value.canConvert<QSize>() ? qHash(value.toSize()) : qHash(value.toInt());
    }
    return result;
}

// Prints the effective size, and takes the preset's name from the table because %s needs a plain C
// string, not a QString.
QString JXLiveVideoConfiguration::description() const {
    return QString::asprintf(
        "<JXLiveVideoConfiguration: %p> videoSize:{%d, %d} videoSizeRespectingAspectRatio:%d"
        " videoFrameRate:%d videoMaxFrameRate:%d videoMinFrameRate:%d videoMaxKeyframeInterval:%d"
        " videoBitRate:%d videoMaxBitRate:%d videoMinBitRate:%d"
        " avSessionPreset:%s sessionPreset:%d outputImageOrientation:%d autorotate:%d",
        static_cast<const void*>(this), videoSize().width, videoSize().height, videoSizeRespectingAspectRatio,
        videoFrameRate, videoMaxFrameRate_, videoMinFrameRate_, videoMaxKeyframeInterval, videoBitRate,
        videoMaxBitRate_, videoMinBitRate_, capturePreset(sessionPreset_).name,
        static_cast<int>(sessionPreset_), static_cast<int>(outputImageOrientation), autorotate);
}

}  // namespace kx
