// The framework as an app uses it: a room, one published stream and up to three played ones. One instance at
// a time, on the main thread.
//
// No call waits for the network. A result says only whether the request was accepted; its outcome reaches a
// delegate or the request's block. The block of a refused request is never called.
#pragma once

#include <KeluLiveRoom/KeluDelegates.h>
#include <KeluLiveRoom/KeluModels.h>
#include <KeluLiveRoom/KeluPlugins.h>

class KELU_EXPORT KeluLiveRoomApi {
public:
    using Members = const std::vector<KeluUser>&;
    using AudioPrep = void (*)(const short* input, int sampleCount, int sampleRate, short* output);

    static std::string version();
    /// The media engine's.
    static std::string version2();
    static void uploadLog();
    /// Prints what the framework does on the console.
    static void setVerbose(bool on);
    /// Comes before any login.
    static void setUserID(KeluText userID, KeluText userName);
    static bool requireHardwareEncoder(bool required);
    static bool requireHardwareDecoder(bool required);
    /// From 500 to 60000; other values are ignored.
    static void setPlayQualityMonitorCycle(unsigned ms);
    /// The engine's count. An instance plays no more than three streams.
    static int getMaxPlayChannelCount();

    // These hold for an instance that is made afterwards.
    static void setUseTestEnv(bool use);
    static void setUseAlphaEnv(bool use);
    /// 2 is real-time video.
    static void setBusinessType(int type);
    static void setUseChatRoom(bool use);
    /// Pictures go to the render delegate, not into views.
    static void enableExternalRender(bool on);
    /// Null restores the framework's own.
    static void setVideoCaptureFactory(std::shared_ptr<KeluVideoCaptureFactory> factory);
    static void setVideoFilterFactory(std::shared_ptr<KeluVideoFilterFactory> factory);
    static void setMediaCaptureFactory(std::shared_ptr<KeluMediaCaptureFactory> factory);
    /// Runs on a thread of the engine for every captured block.
    static void setAudioPrep(AudioPrep prep);
    /// Picture and sound then come from handleVideoInputSampleBuffer and handleAudioInputSampleBuffer.
    static void prepareReplayLiveCapture();

    /// Null for an empty signature. Calls may follow at once: they queue behind the start-up.
    static std::unique_ptr<KeluLiveRoomApi> initWithAppID(std::uint32_t appID, KeluText appSignature);
    KeluLiveRoomApi(const KeluLiveRoomApi&) = delete;
    KeluLiveRoomApi& operator=(const KeluLiveRoomApi&) = delete;
    /// Ends everything and drops the waiting blocks. Delegate calls that are already queued still arrive.
    ~KeluLiveRoomApi();

    void setRoomDelegate(std::weak_ptr<KeluRoomDelegate> delegate);
    void setPlayerDelegate(std::weak_ptr<KeluLivePlayerDelegate> delegate);
    void setPublisherDelegate(std::weak_ptr<KeluLivePublisherDelegate> delegate);
    void setLiveEventDelegate(std::weak_ptr<KeluLiveEventDelegate> delegate);
    void setDeviceEventDelegate(std::weak_ptr<KeluDeviceEventDelegate> delegate);
    void setIMDelegate(std::weak_ptr<KeluIMDelegate> delegate);
    void setChatRoomDelegate(std::weak_ptr<KeluChatRoomDelegate> delegate);
    void setRenderDelegate(std::weak_ptr<KeluRenderDelegate> delegate);
    void setAudioRecordDelegate(std::weak_ptr<KeluAudioRecordDelegate> delegate);

    // The room. A login is refused without a user or with an empty block.
    /// Travels with the next login.
    void setRoomConfig(bool audienceCreateRoom, bool userStateUpdate);
    bool loginRoom(KeluText roomID, int role);
    bool loginRoom(KeluText roomID, int role, KeluLoginBlock block);
    bool loginRoom(KeluText roomID, KeluText roomName, int role, KeluLoginBlock block);
    /// Stops publishing and playing, and drops the room's blocks but those of custom commands.
    bool logoutRoom();

    // Publishing; outcomes reach the publisher delegate.
    bool setAVConfig(const KeluAVConfig& config);
    /// Null lets go of the view.
    bool setPreviewView(platform::ViewHandlePtr view);
    bool startPreview();
    bool stopPreview();
    /// The flag holds KeluPublishFlag bits.
    bool startPublishing(KeluText streamID, KeluText title, int flag, KeluText extraInfo = {});
    bool updateStreamExtraInfo(KeluText extraInfo);
    /// Is not answered.
    bool stopPublishing();
    /// For the next publish with mixing. Refused without an id or a size.
    bool setMixStreamConfig(const KeluMixConfig& config);
    /// The lowest layer first; none stops the mix. Refused if an id is empty or exceeds 511 bytes.
    bool updateMixInputStreams(const std::vector<KeluMixStreamInfo>& inputs);
    bool takePreviewSnapshot(KeluSnapshotBlock block);

    // Playing; outcomes reach the player delegate. A stream that is not being played is refused.
    /// Refused when no channel is free.
    bool startPlayingStream(KeluText streamID, platform::ViewHandlePtr view);
    bool updatePlayView(platform::ViewHandlePtr view, KeluText streamID);
    /// Is not answered.
    bool stopPlayingStream(KeluText streamID);
    /// The mode is a KeluViewMode.
    bool setViewMode(int mode, KeluText streamID);
    bool setViewRotation(int degrees, KeluText streamID);
    bool takeSnapshotOfStream(KeluText streamID, KeluSnapshotBlock block);
    float getSoundLevelOfStream(KeluText streamID);
    void setPlayVolume(int volume);

    // Devices, beauty and sound. All are accepted; a value outside its range is then ignored.
    bool enableSpeaker(bool on);
    bool setBuiltInSpeakerOn(bool on);
    bool setAppOrientation(int orientation);
    bool enableBeautifying(int features);
    bool setPolishStep(float step);       ///< From 1 to 16.
    bool setPolishFactor(float factor);   ///< From 0 to 16.
    bool setWhitenFactor(float factor);   ///< From 0 to 1.
    bool setSharpenFactor(float factor);  ///< From 0 to 2.
    bool setFilter(int filter);
    bool setPreviewViewMode(int mode);
    bool setPreviewRotation(int degrees);  ///< 0, 90, 180 or 270.
    bool enablePreviewMirror(bool on);
    bool enableCaptureMirror(bool on);
    bool enableRateControl(bool on);
    bool setFrontCam(bool front);
    bool enableMic(bool on);
    bool enableCamera(bool on);
    bool enableTorch(bool on);
    bool enableLoopback(bool on);
    void setLoopbackVolume(int volume);
    bool enableAux(bool on);
    bool muteAux(bool mute);
    bool enableAudioRecord(bool on);
    float getCaptureSoundLevel();
    /// "asset:" and a picture's name, or "file:" and a path.
    void setWaterMarkImagePath(KeluText path);
    void setPublishWaterMarkRect(platform::Rect rect);
    void setPreviewWaterMarkRect(platform::Rect rect);
    void pauseModule(int module);
    void resumeModule(int module);

    // Signals. An answer of 0 agrees. Here and below a member list must not be empty, and neither a member's
    // texts nor a message may exceed 511 bytes.
    /// For a user who does not publish. It takes the place of an unanswered request.
    bool requestJoinLive(KeluResponseBlock block);
    bool respondJoinLiveReq(int seq, int result);
    /// For a user who publishes.
    bool inviteJoinLive(KeluText userID, KeluResponseBlock block);
    bool respondInviteJoinLiveReq(int seq, int result);
    bool sendCustomCommand(Members members, KeluText content, KeluCustomCommandBlock block = {});

    // Messages.
    /// One in five seconds.
    bool sendRoomMessage(KeluText content, int type, int category, int priority,
                         KeluRoomMessageBlock block = {});
    bool createConversation(KeluText name, Members members, KeluCreateConversationBlock block = {});
    bool getConversationInfo(KeluText conversationId, KeluConversationInfoBlock block);
    bool sendConversationMessage(KeluText content, int type, KeluText conversationId,
                                 KeluConversationMessageBlock block = {});

    // The chat room, beside the live room. All are refused unless setUseChatRoom came before the instance.
    bool loginChatRoomWithCompletion(KeluResultBlock block);
    /// Drops the chat room's blocks.
    bool logoutChatRoom();
    bool sendBroadMessage(KeluText content, int type, int category, int priority,
                          KeluBroadMessageBlock block = {});
    bool createGroupChat(KeluText name, Members members, KeluCreateGroupBlock block = {});
    bool getGroupChatInfo(KeluText groupId, KeluGroupInfoBlock block);
    bool sendGroupChatMessage(KeluText content, int type, KeluText groupId, KeluGroupMessageBlock block = {});
    /// The request's number, which the answers carry, or -1. The three blocks hear whether it was sent.
    int requestVideoTalk(Members members, KeluText videoRoomId, KeluResultBlock block = {});
    bool cancelVideoTalk(int seq, KeluResultBlock block = {});
    bool respondVideoTalk(int seq, bool accept, KeluResultBlock block = {});

    // Any thread. Dropped unless prepareReplayLiveCapture came before the instance.
    void handleVideoInputSampleBuffer(const KeluVideoSampleBuffer& picture);
    /// The type is a KeluAudioType.
    void handleAudioInputSampleBuffer(const KeluAudioSampleBuffer& sound, int type);

private:
    struct __attribute__((visibility("hidden"))) Parts;

    KeluLiveRoomApi();

    std::unique_ptr<Parts> parts_;
};
