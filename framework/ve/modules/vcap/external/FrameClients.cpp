/*
 * Passes an app's frames, given as plain bytes or as pixel buffers, to the capture module. For
 * each frame a client first obtains a time stamp, without which the frame is dropped, then asks
 * for the encoded size and gives SendFrame a function that fills the target. The mutex is held
 * throughout, so it also guards the fitter, the last format and the conversion buffer.
 */
#include "framework/ve/modules/vcap/external/FrameClients.h"

#include "framework/ve/engine/base/Log.h"
#include "platform/media/PixelConversion.h"

namespace AVE {
namespace {

using platform::PixelBuffer;
using Pixels = VideoCaptureFormat::Pixels;

// Pixel buffers count as upright, hence the rotation of 0. A format outside these four becomes
// unknown, and its frame is dropped.
VideoCaptureFormat ToVideoCaptureFormat(const PixelBuffer& picture) {
    const VideoFormat format = formatOf(picture);
    const Pixels pixels = format.codec == CodecId::i420   ? Pixels::i420
                          : format.codec == CodecId::nv12 ? Pixels::nv12
                          : format.codec == CodecId::bgra ? Pixels::bgra
                          : format.codec == CodecId::rgba ? Pixels::rgba
                                                          : Pixels::unknown;
    return {format.width, format.height, format.strides, 0, pixels};
}

}  // namespace

Ticks ticksOfMs(double milliseconds) {
    constexpr double latestMs = 1e14;
    // The limit comes before the cast, which is undefined for a double that the integer cannot
    // hold. NaN fails both comparisons and gives 0 as well.
    const std::chrono::duration<double, std::milli> time{
        milliseconds > 0 && milliseconds < latestMs ? milliseconds : 0};
    return std::chrono::duration_cast<Ticks>(time);
}

// Both clients test the pointer under this lock, so once this returns they no longer call the
// module.
void FrameClient::Detach() {
    const std::lock_guard lock(mutex_);
    module_ = nullptr;
}

bool FrameClient::OnFormat(const VideoCaptureFormat& format, platform::Size encodeSize) {
    if (format == lastFormat_ && encodeSize == lastEncodeSize_) {
        return false;
    }
    lastFormat_ = format;
    lastEncodeSize_ = encodeSize;
    CLog::RT("[INFO] vcap external --  OnFormat src res:%dx%d strides:[%d %d %d %d] rotation:%d fmt:%d, dst "
             "res:%dx%d\n",
             format.width, format.height, format.strides[0], format.strides[1], format.strides[2],
             format.strides[3], format.rotation, format.pixel_format, encodeSize.width, encodeSize.height);
    return true;
}

void MemClient::OnIncomingCapturedData(std::span<const std::uint8_t> data, const VideoCaptureFormat& format,
                                       std::uint64_t time, unsigned timeScale) {
    const std::lock_guard lock(mutex_);
    if (!module_ || timeScale == 0) {
        return;
    }
    // Reckons in double, since 1000 * time could overflow its 64 bits. A time of 180000 at a scale
    // of 90000 is 2000 ms.
    if (const auto stamp =
            module_->UpdateVideoTimeStamp(ticksOfMs(1000 * static_cast<double>(time) / timeScale))) {
        const platform::Size size = module_->GetEncodeResolution();
        OnFormat(format, size);
        // The function captures by reference, so it has to run before SendFrame returns.
        module_->SendFrame(i420Format(size), *stamp,
                           [&](PixelBuffer& target) { return fitter_.fit(data, format, target); });
    }
}

void CVPixelBufferClient::OnIncomingCapturedData(const platform::PixelBufferPtr& picture,
                                                 double timestampMs) {
    const std::lock_guard lock(mutex_);
    const VideoCaptureFormat format = picture ? ToVideoCaptureFormat(*picture) : VideoCaptureFormat();
    const bool isUsable = module_ && format.pixel_format != Pixels::unknown;
    // A stamp is requested only for a usable picture, so a rejected one does not touch the
    // module's clock.
    const auto stamp = isUsable ? module_->UpdateVideoTimeStamp(ticksOfMs(timestampMs)) : std::nullopt;
    if (!stamp) {
        return;
    }
    const platform::Size size = module_->GetEncodeResolution();
    // The buffer depends on nothing but this pair, so it is made anew only when the pair changes.
    // It has the picture's own size, because scaling comes after the conversion; null means that
    // the picture fits already.
    if (OnFormat(format, size)) {
        converted_ = picture->size() == size
                         ? nullptr
                         : PixelBuffer::create(platform::PixelFormat::i420, picture->size());
    }
    if (converted_) {
        module_->SendFrame(i420Format(size), *stamp,
                           [&](PixelBuffer& target) { return convertAndFit(*picture, target); });
        return;
    }
    module_->SendFrame(formatOf(*picture), *stamp, [&](PixelBuffer& target) {
        platform::copyPixels(*picture, target);
        return true;
    });
}

// Goes from the picture to I420 in converted_, and from there to the target's size. The first step
// that fails ends the chain.
bool CVPixelBufferClient::convertAndFit(PixelBuffer& picture, PixelBuffer& target) {
    return converter_->SetFormat(formatOf(picture), formatOf(*converted_)) == 0 &&
           converter_->Convert(planesOf(picture), planesOf(*converted_)) == 0 &&
           fitter_.fit({converted_->data(), converted_->byteCount()}, ToVideoCaptureFormat(*converted_),
                       target);
}

}  // namespace AVE
