/*
 * Wires capture, encoder, rate control, play channels and audio device together, and turns each
 * control call into steps on them. Captured pictures go through the encoder to OnEncodedVideo, and
 * sound goes through publishSound; both hand it to published_ under publishedMutex_, the lock
 * under which control calls swap that stream. Init must come before Start, and StartSend,
 * StartRecv and StartPreview return -1 until the engine is started. Results and errors reach the
 * app through notify_.
 */
#include "framework/ve/engine/EngineImpl.h"

#include <algorithm>

#include "framework/ve/engine/base/Log.h"
#include "framework/ve/modules/codecs/ColorSpaceConverter.h"
#include "framework/ve/modules/vcap/VideoCapImpl.h"
#include "framework/ve/modules/vcap/external/MediaCapExternal.h"
#include "framework/ve/modules/vcap/external/VideoCapExternal.h"
#include "platform/core/SerialQueue.h"

namespace AVE {
namespace {

// Play channels count from 0, so -1 can never be one of them.
constexpr int localChannel = -1;
constexpr int audioModuleBits = 0xC;

// Shows the app each picture that is on its way into the encoder.
CStreamConnector tapped(CStreamConnector encoder, std::shared_ptr<CVideoRnd> renderer) {
    // Both callbacks share this format: OnFormat writes it, and OnBuffer needs it to read the
    // block as a picture. It lives on the heap because the callbacks outlast this call.
    const auto format = std::make_shared<VideoFormat>();
    // Starts as a copy, so whatever is not replaced below still goes straight to the encoder.
    CStreamConnector tap = encoder;
    tap.OnFormat = [=](const CStreamType& type) {
        *format = type.GetVideo();
        renderer->GetConnector(0).OnFormat(type);
        return encoder.OnFormat(type);
    };
    tap.OnBuffer = [=](CMemDataBlock& block) {
        // A block that is not filled, or whose picture differs from the last announced format, is
        // not shown, yet it still reaches the encoder below.
        if (const auto picture = block.filled ? pictureIn(block, *format) : nullptr;
            picture && formatOf(*picture) == *format) {
            CMemDataBlock shown{.planes = planesOf(*picture)};
            renderer->GetConnector(0).OnBuffer(shown);
        }
        return encoder.OnBuffer(block);
    };
    return tap;
}

}  // namespace

CEngineImpl::CEngineImpl(const PlugIns& plugIns, int channelCount)
    : takesAppSound_(plugIns.mediaCapture != nullptr),
      sound_(plugIns.audioPrep),
      capture_(createCapture(plugIns)),
      rateControl_({&encoder_, &CVideoEncProxy::SetBitRate},
                   [this](int frameRate) {
                       // A rate chosen by the rate control goes to both ends, so that the capture
                       // and the encoder agree on it. video_ keeps the rate that the app asked
                       // for.
                       capture_->SetFrameRate(frameRate);
                       encoder_.SetFrameRate(frameRate);
                   }),
      audioDevice_({.captured = std::bind_front(&CEngineImpl::OnMicrophone, this),
                    .render = std::bind_front(&CEngineImpl::OnRender, this),
                    .captureWillStart = [this] { sound_.ResetSpeechProcessing(); },
                    .failed = std::bind_front(&CEngineImpl::OnDeviceError, this)}) {
    const CStreamConnector encoderInput = encoder_.GetConnector(0);
    capture_->ConnectStream(0, plugIns.videoData
                                   ? tapped(encoderInput, CVideoRnd::Create(plugIns.videoData, localChannel))
                                   : encoderInput);
    capture_->OnSize([this](int width, int height) {
        notify_.Call(&IStreamNotify::AVE_OnCaptureVideoSize, width, height);
    });
    capture_->OnDeviceError({this, &CEngineImpl::OnDeviceError});
    encoder_.ConnectStream(0, {.OnBuffer = {this, &CEngineImpl::OnEncodedVideo}});
    encoder_.OnDeviceError({this, &CEngineImpl::OnDeviceError});
    for (int channel = 0; channel < channelCount; ++channel) {
        CVideoRnd& renderer =
            channels_.emplace_back(CVideoRnd::Create(plugIns.videoData, channel)).renderer();
        renderer.OnVideoSize([this, channel](int width, int height) {
            notify_.Call(&IStreamNotify::AVE_OnVideoSizeChanged, channel, width, height);
        });
        renderer.SetContext(context_);
    }
    capture_->SetContext(context_);
    displayClock_->SetContext(context_);
    // Comes last because forEachModule walks channels_, which the loop above has just filled.
    forEachModule(&CModuleBase::CreateModule);
}

CEngineImpl::~CEngineImpl() {
    // Runs while all members still exist, so streams, devices and modules are stopped before any
    // of them is destroyed.
    Uninit();
}

// Runs inside the constructor's initialiser list, so it may use only members declared before
// capture_, such as captureClock_.
std::unique_ptr<CVideoCap> CEngineImpl::createCapture(const PlugIns& plugIns) {
    if (plugIns.mediaCapture) {
        auto media = std::make_unique<MediaCapExternal>(captureClock_, *plugIns.mediaCapture);
        media->RegisterCapCallback({this, &CEngineImpl::OnExternalCapCallback});
        return media;
    }
    if (plugIns.videoCapture) {
        return std::make_unique<VideoCapExternal>(captureClock_, *plugIns.videoCapture);
    }
    return std::make_unique<CVideoCapImpl>(captureClock_, plugIns.videoFilter);
}

void CEngineImpl::forEachModule(int (CModuleBase::*step)()) {
    for (PlayChannel& channel : channels_) {
        std::invoke(step, channel.renderer());
        std::invoke(step, channel.decoder());
    }
    std::invoke(step, encoder_);
    std::invoke(step, *capture_);
    std::invoke(step, *displayClock_);
}

int CEngineImpl::Init() {
    // A repeated call, or one while started, does nothing and still returns 0.
    if (state_ == State::created) {
        CFfmpeg::Init();
        forEachModule(&CModuleBase::InitModule);
        state_ = State::initialised;
    }
    return 0;
}

int CEngineImpl::Uninit() {
    Stop();
    // After Stop the state is initialised or created. In the first case the modules are taken down
    // and the state becomes created, so a second Uninit finds created and leaves them alone.
    if (std::exchange(state_, State::created) == State::initialised) {
        forEachModule(&CModuleBase::UninitModule);
    }
    return 0;
}

// May be called again while started: StartSend does so with Feature::publish to add the microphone
// to an engine that so far only plays.
int CEngineImpl::Start(Feature feature) {
    if (state_ == State::created) {
        return -1;
    }
    // The modules start only on the step from initialised to started; a later call just goes on to
    // the audio device, whose starts may be repeated.
    if (std::exchange(state_, State::started) == State::initialised) {
        forEachModule(&CModuleBase::StartModule);
    }
    audioDevice_.StartPlayout();
    if (feature == Feature::publish && !takesAppSound_) {
        audioDevice_.StartCapture();
    }
    return 0;
}

int CEngineImpl::Stop() {
    if (state_ != State::started) {
        return 0;
    }
    // The streams go first, while the modules they use are still running.
    StopSend();
    std::ranges::for_each(channels_, &PlayChannel::Stop);
    // OnMicrophone ticks captureClock_ with each block, so the device is stopped before the clock.
    audioDevice_.Stop();
    captureClock_.StopTicking();
    forEachModule(&CModuleBase::StopModule);
    // Forgets the wish for a preview, so that EnableCam does not bring it back after the next
    // Start. The camera switch and the video settings are kept.
    wantsPreview_ = false;
    state_ = State::initialised;
    return 0;
}

int CEngineImpl::SetStreamNotify(IStreamNotify* receiver) {
    notify_.Set(receiver, 0);
    return 0;
}

int CEngineImpl::SetAuxCallback(CAuxCallback* receiver) {
    sound_.SetAuxCallback(receiver);
    return 0;
}

int CEngineImpl::SetAudioRecordCallback(CAudioRecordCallback* receiver) {
    sound_.SetRecordCallback(receiver);
    return 0;
}

// Returns -1 unless the engine is started and the address is a valid RTMP one. On success the
// result is that of starting the capture, or 0 if the capture has to wait for the camera.
int CEngineImpl::StartSend(const std::string& url, const std::string& ip, std::uint32_t context) {
    const auto address = MediaUrl::parse(url);
    if (state_ != State::started || !address || address->scheme != MediaUrl::Scheme::rtmp) {
        return -1;
    }
    // The capture starts anew, because only a new encoder begins with a key frame.
    StopSend();
    // The callbacks run long after this call has returned, so they hold their own copies of url
    // and context rather than the references.
    RtmpPublisher::Events events{.started =
                                     [=, this] {
                                         rateControl_.Reset();
                                         notify_.Call(&IStreamNotify::AVE_OnPublishSuccess, url, context);
                                     },
                                 .failed =
                                     [=, this](PublishEndDetail detail) {
                                         notify_.Call(&IStreamNotify::AVE_OnPublishError, url, detail,
                                                      context);
                                     },
                                 .bandwidth = std::bind_front(&CEngineImpl::OnBandwidth, this)};
    std::shared_ptr<const platform::Outcome<>> predecessorEnded;
    {
        // Read after StopSend, which may just have stored a new outcome here. It is null if no
        // stream has been retired yet.
        const std::lock_guard lock(publishedMutex_);
        predecessorEnded = lastPublishEnded_;
    }
    // StopSend has left published_ empty, so there is no old stream in the result to take care of.
    // The new one must be in place before the capture starts, since OnEncodedVideo drops what it
    // gets without a stream, and that would include the first key frame.
    replacePublished(std::make_unique<PublishedStream>(*address, ip, std::move(events), video_,
                                                       std::move(predecessorEnded)));
    Start(Feature::publish);
    // With the camera off and no app media device there is nothing to capture yet; EnableCam(true)
    // starts the capture later because published_ is set.
    return cameraOn_ || takesAppSound_ ? capture_->StartCapture() : 0;
}

int CEngineImpl::StopSend() {
    // Taking the stream out first means that the media threads find none from here on. The
    // microphone keeps running until Stop, and its blocks are dropped in publishSound.
    std::unique_ptr<PublishedStream> ended = replacePublished(nullptr);
    if (!ended) {
        return 0;
    }
    retirePublished(std::move(ended));
    return capture_->StopCapture();
}

// The end of a publish may wait for the server up to its limit, on a thread of its own: the caller is "mt",
// which must go on answering, and the next publish of the stream waits for it instead.
void CEngineImpl::retirePublished(std::unique_ptr<PublishedStream> stream) {
    stream->finish();
    const auto ended = std::make_shared<platform::Outcome<>>();
    {
        const std::lock_guard lock(publishedMutex_);
        // Stored before the background work begins, so a StartSend that follows at once already
        // finds the outcome to wait for.
        lastPublishEnded_ = ended;
    }
    platform::runInBackground(
        [stream = std::shared_ptr<PublishedStream>(std::move(stream)), ended]() mutable {
            // Destroys the stream on this thread, which is where the waiting happens. The outcome
            // is set only afterwards, so whoever waits for it knows that the old stream is gone.
            stream.reset();
            ended->set();
        });
}

// The old stream is ended by the caller, outside the lock, so that no media thread waits for its connection.
std::unique_ptr<PublishedStream> CEngineImpl::replacePublished(std::unique_ptr<PublishedStream> stream) {
    // Media threads use published_ only while holding this lock. Once the exchange is done, none
    // of them is still inside the old stream, and the caller may end it.
    const std::lock_guard lock(publishedMutex_);
    return std::exchange(published_, std::move(stream));
}

int CEngineImpl::StartRecv(const std::string& url, int channel, const std::string& ip,
                           std::uint32_t context) {
    const auto address = MediaUrl::parse(url);
    // Takes each scheme that MediaUrl can parse, where StartSend insists on RTMP.
    if (state_ != State::started || !has(channel) || !address) {
        return -1;
    }
    // Builds the callback for one kind of event. The outer lambda may capture by reference because
    // it is used only within this call; the one it returns outlives the call and so copies
    // channel, url and context.
    const auto raise = [&](auto event) { return [=, this] { notify_.Call(event, channel, url, context); }; };
    channels_[channel].Play(*address, ip,
                            {.playing = raise(&IStreamNotify::AVE_OnPlaySuccess),
                             .broken = raise(&IStreamNotify::AVE_OnPlayError),
                             .redirected =
                                 [=, this](const std::string& target) {
                                     notify_.Call(&IStreamNotify::AVE_OnHTTPRedirect, channel, url, target,
                                                  context);
                                 },
                             .streamBegan = raise(&IStreamNotify::AVE_OnRTMPStreamBegin),
                             .streamEnded = raise(&IStreamNotify::AVE_OnRTMPStreamEnd)});
    return 0;
}

int CEngineImpl::StopRecv(int channel) {
    if (state_ != State::started || !has(channel)) {
        return -1;
    }
    channels_[channel].Stop();
    return 0;
}

int CEngineImpl::SetView(platform::ViewHandlePtr view, int channel) {
    return has(channel) ? channels_[channel].renderer().SetView(std::move(view)) : -1;
}

int CEngineImpl::SetViewMode(int mode, int channel) {
    return has(channel) ? channels_[channel].renderer().SetViewMode(mode) : -1;
}

int CEngineImpl::SetViewRotation(int degrees, int channel) {
    return has(channel) ? channels_[channel].renderer().SetViewRotation(degrees) : -1;
}

int CEngineImpl::StartPreview() {
    if (state_ != State::started) {
        return -1;
    }
    // Kept even while the camera is off: the call then returns 0 without starting anything, and
    // the wish waits for EnableCam to read it.
    wantsPreview_ = true;
    return cameraOn_ ? capture_->StartPreview() : 0;
}

int CEngineImpl::StopPreview() {
    wantsPreview_ = false;
    return capture_->StopPreview();
}

int CEngineImpl::TakeSnapshotPreview() {
    return capture_->TakeSnapshot([this](const platform::PixelBufferPtr& image) {
        notify_.Call(&IStreamNotify::AVE_OnPreviewSnapshot, image);
    });
}

int CEngineImpl::TakeSnapshotRender(int channel) {
    const auto done = [this, channel](const platform::PixelBufferPtr& image) {
        notify_.Call(&IStreamNotify::AVE_OnRenderSnapshot, image, channel);
    };
    return has(channel) ? channels_[channel].renderer().TakeSnapshot(done) : -1;
}

int CEngineImpl::EnableCam(bool on) {
    // The app's media device goes on capturing for the sake of its sound; its pictures are left out later.
    if (cameraOn_.exchange(on) == on || takesAppSound_) {
        return 0;
    }
    // Read without publishedMutex_ because only control calls replace the pointer; the lock is
    // there for the media threads.
    if (published_) {
        on ? capture_->StartCapture() : capture_->StopCapture();
    }
    if (wantsPreview_) {
        on ? capture_->StartPreview() : capture_->StopPreview();
    }
    return 0;
}

int CEngineImpl::SetVideoResolution(int width, int height) {
    // Checks before anything is stored, so a refused size leaves the settings, the rate control
    // and the capture as they were.
    if (width < 1 || height < 1 || std::max(width, height) > platform::PixelBuffer::maxSidePixels) {
        return -1;
    }
    video_.width = width;
    video_.height = height;
    rateControl_.SetResolution({width, height});
    return capture_->SetEncodeResolution(width, height);
}

int CEngineImpl::SetVideoBitrate(int bitsPerSecond) {
    // The same number serves three times: for the next publish, as the ceiling of the rate
    // control, and as the rate the encoder uses from now on.
    video_.bitsPerSecond = bitsPerSecond;
    rateControl_.SetMaxBitrate(bitsPerSecond);
    return encoder_.SetBitRate(bitsPerSecond);
}

int CEngineImpl::setVideoFPS(int framesPerSecond) {
    video_.framesPerSecond = framesPerSecond;
    encoder_.SetFrameRate(framesPerSecond);
    capture_->SetFrameRate(framesPerSecond);
    rateControl_.SetMaxFrameRate(framesPerSecond);
    return 0;
}

int CEngineImpl::EnableRateControl(bool on) {
    rateControl_.Enable(on);
    return 0;
}

int CEngineImpl::SetCapWaterMarkRect(int left, int top, int right, int bottom) {
    // Turns edges into a corner and a size: left 10, top 20, right 110, bottom 70 become {10, 20,
    // 100, 50}.
    return capture_->SetCapWaterMarkRect({left, top, right - left, bottom - top});
}

int CEngineImpl::SetPreviewWaterMarkRect(int left, int top, int right, int bottom) {
    return capture_->SetPreviewWaterMarkRect({left, top, right - left, bottom - top});
}

// The machine has one output, and its sound server decides what stands behind that.
int CEngineImpl::SetSpeakerPhoneOn(bool on) {
    CLog::RT("[INFO] audio device -- speakerphone wanted: %d\n", on);
    return 0;
}

int CEngineImpl::SetBluetoothOn(bool on) {
    CLog::RT("[INFO] audio device -- bluetooth wanted: %d\n", on);
    return 0;
}

int CEngineImpl::SetPlayVolume(int volume) {
    // A value out of range is pulled to the nearest end instead of being refused: -5 becomes 0.
    return set(sound_.switches.playVolume, std::clamp(volume, 0, fullVolume));
}

int CEngineImpl::SetLoopbackVolume(int volume) {
    return set(sound_.switches.loopbackVolume, std::clamp(volume, 0, fullVolume));
}

int CEngineImpl::setPaused(int moduleType, bool paused) {
    // One matching bit is enough: 6 & 0xC is 4 and goes on, while 3 & 0xC is 0 and gives -1.
    // Whichever bit matches, the microphone and the speaker are paused together.
    if ((moduleType & audioModuleBits) == 0) {
        return -1;
    }
    audioDevice_.SetPaused(paused);
    return 0;
}

int CEngineImpl::GetStat(CStat& stat) {
    // Without a publish the caller gets a fresh CStat, not the numbers of the last stream, and
    // still 0.
    stat = published_ ? published_->connection().stat() : CStat();
    return 0;
}

int CEngineImpl::GetPlayoutStatus(int channel, CPlayoutStatus& status) {
    // An unknown channel also overwrites status, so no old values stay behind with the -1.
    status = has(channel) ? channels_[channel].status() : CPlayoutStatus();
    return has(channel) ? 0 : -1;
}

int CEngineImpl::GetNetworkStat(CNetworkStat& stat) {
    stat = rateControl_.GetStat();
    return 0;
}

void CEngineImpl::OnMicrophone(SampleView block, platform::MediaClock::time_point recorded) {
    // The capture is built on the same clock, so the times of microphone blocks and pictures
    // belong to one time line.
    const Ticks time{captureClock_.Tick(Ticks(blockDuration).count(), recorded)};
    publishSound(sound_.FromMicrophone(block), time);
}

// The app's sound brings its own time and format, so it bypasses the clock, and FromApp is told
// the format.
void CEngineImpl::OnExternalCapCallback(const platform::AudioBlock& sound, Ticks time) {
    publishSound(sound_.FromApp(sound.samples, sound.format), time);
}

void CEngineImpl::publishSound(SampleView samples, Ticks time) {
    // Held through OnSound, so the stream cannot be taken away and ended in the middle of a block.
    // The sound has passed through sound_ by now even if nobody publishes.
    const std::lock_guard lock(publishedMutex_);
    if (published_) {
        published_->OnSound(samples, time);
    }
}

void CEngineImpl::OnEncodedVideo(CMemDataBlock& block) {
    const std::lock_guard lock(publishedMutex_);
    if (published_ && cameraOn_) {
        published_->OnVideo(block);
    } else if (published_) {
        // While the camera is off the encoder may still deliver pictures, which are dropped here.
        // Later ones may build on those the viewers never got, so the connection is told to go on
        // from a key frame.
        published_->connection().skipToKeyFrame();
    }
}

void CEngineImpl::OnRender(std::span<std::int16_t> speaker) {
    // Starts as silence, to which each channel adds its sound, so with nothing playing Render
    // still gets a full block.
    Samples mix(speaker.size());
    for (PlayChannel& channel : channels_) {
        channel.MixSound(mix);
    }
    sound_.Render(mix, speaker);
}

void CEngineImpl::OnBandwidth(const CTCPBandwidthEst::Report& report) {
    // While the estimate is switched off, reports end here and the rate control hears nothing of
    // them.
    if (estimatesBandwidth_) {
        const CVideoRateControl::Report measured{report.bitsPerSecond, report.rttMs, report.delayMs};
        report.isOveruse ? rateControl_.OnOveruse(measured) : rateControl_.OnBitrate(measured);
    }
}

void CEngineImpl::OnDeviceError(const std::string& device, int error) {
    // AudioDevice calls this with its own mutex held, so nothing here may call back into
    // audioDevice_.
    notify_.Call(&IStreamNotify::AVE_OnDeviceError, device, error);
}

}  // namespace AVE
