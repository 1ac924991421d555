#include "platform/capture/VideoSource.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <libyuv.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>

#include "platform/capture/GeneratedScene.h"
#include "platform/capture/MediaInput.h"
#include "platform/capture/Playhead.h"
#include "platform/capture/SourceSetting.h"
#include "platform/media/PixelConversion.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

constexpr int maxVideoDevices = 16;

class FileSource : public VideoSource {
public:
    FileSource(std::unique_ptr<MediaInput> input, const std::string& path)
        : input_(std::move(input)), playhead_(Playhead::of(path)), next_(input_->readFrame()) {}

    // A new picture shows the moment at which the playhead passed its frame, as the file's sound does; one
    // shown again shows the moment at which it is read.
    VideoSample pictureAt(MediaClock::time_point time, Size) override {
        const auto position = (playhead_->elapsedAt(time) + roundingSlack) % input_->length();
        if (position < position_ || position > position_ + longestCatchUp) {
            input_->seek(position);
            next_ = input_->readFrame();
        }
        position_ = position;
        ffmpeg::Frame newest;
        while (next_ && input_->positionOf(*next_) <= position) {
            newest = std::exchange(next_, input_->readFrame());
        }
        MediaClock::time_point shown = time;
        if (newest) {
            // No earlier than the last reading, which did not find it.
            const MediaClock::duration early = position - roundingSlack - input_->positionOf(*newest);
            shown = std::min(time, std::max(time - early, lastRead_.value_or(time - early)));
        }
        lastRead_ = time;
        if (const PixelBufferPtr picture = newest ? converter_.convert(std::move(newest)) : nullptr) {
            picture_ = turned(picture, input_->turnDegrees(), pool_);
            return {picture_, shown};
        }
        return {picture_, time};
    }

private:
    // Containers round time stamps to milliseconds, which must not make a picture miss its turn.
    static constexpr auto roundingSlack = 2ms;
    static constexpr auto longestCatchUp = 2s;

    std::unique_ptr<MediaInput> input_;
    std::shared_ptr<Playhead> playhead_;
    ffmpeg::Frame next_;
    MediaClock::duration position_{};
    std::optional<MediaClock::time_point> lastRead_;
    ffmpeg::PictureConverter converter_;
    PixelBufferPool pool_;
    PixelBufferPtr picture_;
};

class DeviceSource : public VideoSource {
public:
    /// A camera queues pictures at a rate of its own; a screen makes one whenever it is asked.
    enum class Kind { camera, screen };

    DeviceSource(std::unique_ptr<MediaInput> input, Kind kind) : input_(std::move(input)), kind_(kind) {}

    VideoSample pictureAt(MediaClock::time_point time, Size) override {
        ffmpeg::Packet newest = input_->readPacket();
        while (ffmpeg::Packet newer = kind_ == Kind::camera ? input_->readPacket() : nullptr) {
            newest = std::move(newer);
        }
        ffmpeg::Frame frame = newest ? input_->decode(*newest) : nullptr;
        return {frame ? converter_.convert(std::move(frame)) : nullptr, time};
    }

private:
    std::unique_ptr<MediaInput> input_;
    Kind kind_;
    ffmpeg::PictureConverter converter_;
};

/// Stands in for a camera that is switched off.
class BlackPicture : public VideoSource {
public:
    VideoSample pictureAt(MediaClock::time_point time, Size wanted) override {
        const Size size = wanted.isEmpty() ? defaultSize : wanted;
        if (!picture_ || picture_->size() != size) {
            picture_ = PixelBuffer::create(PixelFormat::bgra, size);
            libyuv::ARGBRect(picture_->data(), picture_->stride(), 0, 0, size.width, size.height,
                             opaqueBlack);
        }
        return {picture_, time};
    }

private:
    static constexpr Size defaultSize{1280, 720};
    static constexpr std::uint32_t opaqueBlack = 0xFF000000;

    PixelBufferPtr picture_;
};

FileDescriptor openVideoDevice(const std::string& path) {
    return FileDescriptor(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
}

/// Empty if the machine has none.
std::string firstCameraDevice() {
    for (int number = 0; number < maxVideoDevices; ++number) {
        const std::string path = "/dev/video" + std::to_string(number);
        v4l2_capability capability{};
        if (::ioctl(openVideoDevice(path).get(), VIDIOC_QUERYCAP, &capability) == 0 &&
            (capability.device_caps & V4L2_CAP_VIDEO_CAPTURE) != 0) {
            return path;
        }
    }
    return {};
}

std::shared_ptr<VideoSource> openCameraDevice(const std::string& path,
                                              const CameraConfiguration& configuration,
                                              std::string& problem) {
    const Size size = configuration.preset;
    MediaInput::Options options{
        {"video_size", std::to_string(size.width) + "x" + std::to_string(size.height)},
        {"input_format", "mjpeg"}};
    // Most cameras reach their full frame rate at large sizes only with compression.
    auto input = MediaInput::openDevice("video4linux2", path, options, problem);
    if (!input) {
        options.erase("input_format");
        input = MediaInput::openDevice("video4linux2", path, options, problem);
    }
    if (!input) {
        return nullptr;
    }
    v4l2_control focus{V4L2_CID_FOCUS_AUTO, configuration.autoFocus};
    ::ioctl(openVideoDevice(path).get(), VIDIOC_S_CTRL, &focus);  // A fixed lens refuses.
    return std::make_shared<DeviceSource>(std::move(input), DeviceSource::Kind::camera);
}

std::shared_ptr<VideoSource> openDisplay(const std::string& display, std::string& problem) {
    // A rate far above any caller's keeps the grabber from pacing itself.
    auto input = MediaInput::openDevice("x11grab", display, {{"framerate", "1000"}}, problem);
    return input ? std::make_shared<DeviceSource>(std::move(input), DeviceSource::Kind::screen) : nullptr;
}

/// The values that mean the same for a camera and for the screen.
std::shared_ptr<VideoSource> openNonDevice(const std::string& name, GeneratedScene::Motif motif,
                                           std::string& problem) {
    if (name == "none") {
        problem = "it is switched off";
        return nullptr;
    }
    if (name == "generated" || name == "auto") {
        return std::make_shared<GeneratedScene>(motif);
    }
    auto input = MediaInput::openFile(name, AVMEDIA_TYPE_VIDEO, problem);
    return input ? std::make_shared<FileSource>(std::move(input), name) : nullptr;
}

SourceSetting cameraSetting(CameraPosition position) {
    const SourceSetting back("backCamera");
    return position == CameraPosition::back && !back.value.empty() ? back : SourceSetting("camera");
}

/// Empty unless the setting stands for a device.
std::string cameraDevice(const SourceSetting& setting) {
    if (setting.value == "auto") {
        return firstCameraDevice();
    }
    std::error_code ignored;
    return std::filesystem::is_character_file(setting.value, ignored) ? setting.value : "";
}

}  // namespace

CaptureResult openCameraSource(const CameraConfiguration& configuration,
                               std::shared_ptr<VideoSource>& source) {
    const SourceSetting setting = cameraSetting(configuration.position);
    const auto motif = configuration.position == CameraPosition::front ? GeneratedScene::Motif::studio
                                                                       : GeneratedScene::Motif::landscape;
    if (setting.isSwitchedOff() && configuration.whenSwitchedOff == WhenSwitchedOff::standIn) {
        source = std::make_shared<BlackPicture>();
        return setting.standIn(setting.key == "capture.backCamera" ? "back camera" : "camera");
    }
    std::string problem;
    const std::string device = cameraDevice(setting);
    source = device.empty() ? openNonDevice(setting.value, motif, problem)
                            : openCameraDevice(device, configuration, problem);
    return source ? CaptureResult() : setting.unusable(problem);
}

CaptureResult openScreenSource(std::shared_ptr<VideoSource>& source) {
    const SourceSetting setting("screen");
    const char* const ownDisplay = std::getenv("DISPLAY");
    std::string problem;
    if (setting.value == "auto" && ownDisplay && *ownDisplay) {
        source = openDisplay(ownDisplay, problem);
    } else if (setting.value.starts_with(':')) {
        source = openDisplay(setting.value, problem);
    } else {
        source = openNonDevice(setting.value, GeneratedScene::Motif::landscape, problem);
    }
    return source ? CaptureResult() : setting.unusable(problem);
}

bool camerasShareDevice() {
    const std::string front = cameraDevice(cameraSetting(CameraPosition::front));
    return !front.empty() && front == cameraDevice(cameraSetting(CameraPosition::back));
}

}  // namespace platform
