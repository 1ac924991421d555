// The AV layer's interface: one channel, one published stream and several played ones. Any thread.
//
// Unless it says otherwise a call copies its arguments, returns true and does its work on "mt", in the order
// of the calls; made on "mt" it runs at once and returns its real result. Outcomes reach the receivers of
// Callbacks.h.
#pragma once

#include "framework/av/Callbacks.h"
#include "framework/ve/engine/Engine.h"
#include "framework/xplatform/common/Log.h"

namespace KELU::AV {

// Life cycle and configuration.
bool InitPlatform(void* jvm, void* ctx);
/// False for a missing app id or sign, and when already initialised. InitSDK creates the engine at once.
bool InitSDK(unsigned appID, const unsigned char* appSign, int signLength);
bool InitSDKAsync(unsigned appID, const stream& appSign);
bool UninitSDK();
/// Has no effect before UninitSDK.
bool DestroyEngine();
/// Opens the log files in `folder`, at once. They always take every level.
bool SetLogLevel(LogLevel level, const char* folder);
void SetVerbose(bool on);
bool SetBusinessType(int type);
void SetUseTestEnv(bool use);
void SetUseAlphaEnv(bool use);
void SetPlatformInfo(const char* platform);
void SetNetworkConnected(bool connected);
void SetNetType(KELUNetType type);
bool UploadLog();
/// From 500 to 60000.
bool SetPlayQualityMoniterCycle(unsigned ms);
const char* GetSDKVersion2();
int GetMaxPlayChannelCount();

// Receivers. Once null has been set, the old one is not running and is not called again.
bool SetCallback(IKeluLiveCallback* receiver);
bool SetDeviceStateCallback(IKeluDeviceStateCallback* receiver);
bool SetAudioRecordCallback(IKeluAudioRecordCallback* receiver);
bool SetLiveEventCallback(IKeluLiveEventCallback* receiver);
bool SetExternalRenderCallback(IKeluVideoRenderCallback* receiver);

// The channel and its streams. A null user, channel or played stream is refused; other texts may be null.
bool LoginChannel(const char* userID, const char* userName, const char* channelID, int netType);
bool LogoutChannel();
bool StartPublish(const char* title, const char* streamID, const char* mixStreamID, int mixWidth,
                  int mixHeight, int flag);
/// Is queued also on "mt".
bool StopPublish(int flag, const char* msg);
bool UpdateMixStreamConfig(const KeluMixStreamConfig* inputs, int count);
bool PlayStream(const char* streamID, unsigned channel);
bool StopPlayStream(const char* streamID);

// Views. A rotation is 0, 90, 180 or 270.
bool SetViewAsync(platform::ViewHandlePtr view, unsigned channel);
bool SetPreviewViewAsync(platform::ViewHandlePtr view);
bool SetViewMode(KeluVideoViewMode mode, unsigned channel);
bool SetPreviewViewMode(KeluVideoViewMode mode);
bool SetViewRotation(int rotation, int channel);
bool SetPreviewRotation(int rotation);
/// Is ignored while publishing.
bool SetAppOrientation(int orientation);
bool StartPreview();
bool StopPreview();
bool TakeSnapshotPreview();
bool TakeSnapshotRender(int channel);
bool EnablePreviewMirror(bool on);
bool EnableCaptureMirror(bool on);

// These act at once, and hold for an engine that is created afterwards.
void SetExternalRender(bool on);
void SetVideoCaptureFactory(AVE::VideoCaptureFactory* factory);
void SetVideoFilterFactory(AVE::VideoFilterFactory* factory);
void SetMediaCaptureFactory(AVE::MediaCaptureFactory* factory);
void SetAudioPrep(void (*prep)(const short* input, int sampleCount, int sampleRate, short* output));

// Capture and encoding.
bool SetVideoBitrate(int bitrate);
bool SetVideoFPS(int fps);
bool SetVideoEncodeResolution(int width, int height);
bool SetVideoCaptureResolution(int width, int height);
bool SetFrontCam(bool front);
bool EnableCamera(bool on);
bool EnableTorch(bool on);
bool EnableRateControl(bool on);
bool RequireHardwareEncoder(bool required);
bool RequireHardwareDecoder(bool required);

// Beauty and watermark. A value outside its range is refused.
bool EnableBeautifying(int feature);
bool SetFilter(int filter);
bool SetPolishStep(float step);       ///< From 1 to 16.
bool SetPolishFactor(float factor);   ///< From 0 to 16.
bool SetWhitenFactor(float factor);   ///< From 0 to 1.
bool SetSharpenFactor(float factor);  ///< From 0 to 2.
void SetWaterMarkImagePath(const char* path);
void SetPublishWaterMarkRect(int left, int top, int right, int bottom);
void SetPreviewWaterMarkRect(int left, int top, int right, int bottom);

// Sound.
bool EnableMic(bool on);
bool EnableSpk(bool on);
bool SetSpeakerPhoneOn(bool on);
bool EnableLoopback(bool on);
void SetPlayVolume(int volume);
void SetLoopbackVolume(int volume);
bool EnableAux(bool on);
bool EnableAudioRecord(bool on);
bool MuteLocalBackground(bool mute);
void PauseModule(int moduleType);
void ResumeModule(int moduleType);
/// Both answer at once; 0 without an engine.
float GetCaptureSoundLevel();
float GetRemoteSoundLevel(int channel);

}  // namespace KELU::AV
