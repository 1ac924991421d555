/*
 * Takes picture and sound from a device of the app and passes both on under the app's own time
 * stamps. StartModule hands the device a client with one half for pictures and one for sound.
 * UpdateVideoTimeStamp decides for each frame whether it goes on, while sound waits in the client
 * until the timer's callback pulls a block. StartCapture starts the timer only if there is a
 * client, so StartModule has to come first.
 */
#include "framework/ve/modules/vcap/external/MediaCapExternal.h"

#include "framework/ve/engine/base/Log.h"
#include "framework/ve/modules/vcap/external/FrameClients.h"

namespace AVE {
namespace {

constexpr std::chrono::milliseconds toleratedSoundDrift{100};

}  // namespace

// Only the video half is given the module, so it alone is detached in Destroy; sound is pulled out
// by the module itself.
class MediaCapExternal::MediaCaptureClient : public MediaCaptureDevice::Client {
public:
    explicit MediaCaptureClient(VideoCaptureBase& module) : video_(module) {}

    void Destroy() override { video_.Detach(); }
    CVPixelBufferClient& GetVideoInterface() override { return video_; }
    AudioCaptureClient& GetAudioInterface() override { return audio_; }

private:
    CVPixelBufferClient video_;
    AudioCaptureClient audio_;
};

MediaCapExternal::MediaCapExternal(CCaptureClock& clock, MediaCaptureFactory& factory)
    : VideoCaptureBase(clock),
      factory_(factory),
      timer_("CTimer", blockDuration, [this] { DoProcessCap(); }) {}

int MediaCapExternal::InitModule() {
    device_ = factory_.Create(deviceId_);
    return 0;
}

int MediaCapExternal::StartModule() {
    // A device that reports 3 passes, as 3 & 6 is 2; one that reports 6 keeps both bits and gets
    // no client.
    if (device_ &&
        (device_->SupportBufferType() & (pixelBuffers | synchronousPixelBuffers)) == pixelBuffers) {
        client_ = std::make_shared<MediaCaptureClient>(*this);
        device_->AllocateAndStart(client_);
    }
    return 0;
}

int MediaCapExternal::StopModule() {
    // Comes first because the timer's callback dereferences client_, which is emptied below.
    StopCapture();
    if (const auto client = std::exchange(client_, nullptr)) {
        device_->StopAndDeAllocate();
        client->Destroy();
    }
    return 0;
}

int MediaCapExternal::UninitModule() {
    if (auto* device = std::exchange(device_, nullptr)) {
        factory_.Destroy(device);
    }
    return 0;
}

int MediaCapExternal::StartCapture() {
    if (capturing_) {
        return 0;
    }
    CLog::RT("[Info] av capture external -- start capture.\n");
    // A new capture may start at a lower time than the last one ended; without the reset its
    // frames would be refused as too old.
    lastVideoTime_ = Ticks::zero();
    lastSoundTime_.reset();
    restarted_ = true;
    capturing_ = true;
    if (client_) {
        client_->GetAudioInterface().Reset();
        timer_.Start();
    }
    if (device_) {
        device_->StartCapture();
    }
    return 0;
}

int MediaCapExternal::StopCapture() {
    capturing_ = false;
    if (device_) {
        device_->StopCapture();
    }
    timer_.Stop();
    return 0;
}

std::optional<Ticks> MediaCapExternal::UpdateVideoTimeStamp(Ticks time) {
    if (!capturing_) {
        return std::nullopt;
    }
    if (time < lastVideoTime_.load()) {
        CLog::DBG("[DEBUG] av cap external video ts wrong\n");
        return std::nullopt;
    }
    // The mark moves only with a frame that the rate control lets through. An equal time stamp is
    // not too old.
    return frameRateControl_.UpdateFrame(time) ? std::optional(lastVideoTime_ = time) : std::nullopt;
}

void MediaCapExternal::DoProcessCap() {
    if (const auto block = client_->GetAudioInterface().Pull(); block && capturing_) {
        soundCaptured_(block->sound, UpdateAudioTimeStamp(block->time));
    }
}

Ticks MediaCapExternal::UpdateAudioTimeStamp(Ticks time) {
    // The line continues from the stamp last given out, not from the app's. After 1000 ms the next
    // block is due at 1020: one stamped 1050 goes out as 1020, but one stamped 1130 is 110 ms off
    // and restarts the line at 1130. The first block has nothing to follow and keeps its own time.
    const Ticks expected = lastSoundTime_ ? *lastSoundTime_ + blockDuration : time;
    const std::chrono::duration<double, std::milli> gap = std::chrono::abs(time - expected);
    if (gap > toleratedSoundDrift && time < expected) {
        CLog::RT("[Info] avcap -- get ref move to older : %f.\n", gap.count());
    } else if (gap > toleratedSoundDrift) {
        CLog::RT("[Info] avcap -- get ref move to newer : %f.\n", gap.count());
    }
    return *(lastSoundTime_ = time < expected || gap > toleratedSoundDrift ? time : expected);
}

}  // namespace AVE
