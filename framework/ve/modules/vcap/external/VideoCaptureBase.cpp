/*
 * Holds the settings that both variants share and takes each frame to the output: the format first
 * if it is due, then a buffer, which is handed on whether or not it was filled.
 */
#include "framework/ve/modules/vcap/external/VideoCaptureBase.h"

namespace AVE {

int VideoCaptureBase::SetFrameRate(int framesPerSecond) {
    frameRateControl_.SetFrameRate(framesPerSecond);
    return 0;
}

int VideoCaptureBase::SetEncodeResolution(int width, int height) {
    encodeSize_ = {width, height};
    return 0;
}

int VideoCaptureBase::SetDeviceId(const std::string& id) {
    deviceId_ = id;
    return 0;
}

void VideoCaptureBase::SendFrame(const VideoFormat& format, Ticks time,
                                 const std::function<bool(platform::PixelBuffer&)>& fill) {
    // The exchange stands first so that it always runs. Behind the comparison it would be skipped
    // on a new format, and the next frame would announce the same format again.
    if (restarted_.exchange(false) || format != announced_) {
        announced_ = format;
        output_.OnFormat(CStreamType(format));
        sizeChanged_(format.width, format.height);
    }
    CMemDataBlock* block = nullptr;
    output_.GetBuffer(block);
    if (!block) {
        return;
    }
    if (const auto target = pictureIn(*block, format); target && fill(*target)) {
        block->filled = true;
        block->timeStamp = time.count();
    }
    output_.OnBuffer(*block);
}

}  // namespace AVE
