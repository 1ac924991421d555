// The values that an app and the framework exchange. Plain data; texts are UTF-8.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/media/Geometry.h"

#define KELU_EXPORT __attribute__((visibility("default")))

extern "C" {
KELU_EXPORT extern const char KeluLiveRoomVersionString[];
KELU_EXPORT extern const double KeluLiveRoomVersionNumber;
}

// The framework's own result codes. 0 is success; other codes are the stream layer's or the room service's.
/// The room refused to list a stream, and its publish has been stopped.
constexpr int kKeluStreamNotRegistered = 0x1000001;
/// A request was refused before anything was sent.
constexpr int kKeluRequestRefused = 0x1000002;
/// The user was kicked out, or the connection is lost for good.
constexpr int kKeluRoomLost = 0x1000003;
/// A signal could not be sent.
constexpr int kKeluSignalNotSent = -1;

enum KeluRole { kKeluAnchor = 1, kKeluAudience = 2 };
enum KeluStreamUpdate { kKeluStreamsAdded = 2001, kKeluStreamsDeleted = 2002 };
enum KeluViewMode { kKeluViewModeFit = 0, kKeluViewModeFill = 1, kKeluViewModeStretch = 2 };
enum KeluPublishFlag { kKeluPublishWithMixing = 2, kKeluPublishAsSingleAnchor = 4 };

/// The output of a mix: its stream id or push address, and its size.
using KeluMixConfig = std::map<std::string, std::variant<std::string, platform::Size>>;
constexpr char kKeluMixStreamIDKey[] = "mixStreamID";
constexpr char kKeluMixStreamResolution[] = "mixStreamResolution";

/// Where a stream can be played. All three keys are always present.
using KeluStreamUrls = std::map<std::string, std::vector<std::string>>;
constexpr char kKeluRtmpUrlListKey[] = "rtmpList";
constexpr char kKeluHlsUrlListKey[] = "hlsList";
constexpr char kKeluFlvUrlListKey[] = "flvList";

struct KeluAVConfig {
    /// Presets run from 0 (240 x 320) to 4 (720 x 1280); any other gives all zeros.
    KELU_EXPORT static KeluAVConfig presetConfigOf(int preset);

    int fps = 0;
    int bitrate = 0;  ///< Bits a second.
    platform::Size videoEncodeResolution;
    platform::Size videoCaptureResolution;
};

struct KeluStream {
    std::string userID;
    std::string userName;
    std::string streamID;
    std::string extraInfo;
};

struct KeluUser {
    std::string userId;
    std::string userName;
};

struct KeluUserState {
    std::string userID;
    std::string userName;
    int updateFlag = 0;  ///< 1 joined, 2 left.
    int role = 0;
};

/// One input of a mix, and its rectangle in the mixed picture.
struct KeluMixStreamInfo {
    std::string streamID;
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

struct KeluRoomMessage {
    std::string fromUserId;
    std::string fromUserName;
    std::uint64_t messageId = 0;
    std::string content;
    int type = 0;
    int priority = 0;
    int category = 0;
};

struct KeluConversationMessage {
    std::string fromUserId;
    std::string fromUserName;
    std::uint64_t messageId = 0;
    std::string content;
    int type = 0;
    std::uint32_t sendTime = 0;
};

struct KeluConversationInfo {
    std::string conversationName;
    std::string creatorId;
    std::uint32_t createTime = 0;
    std::vector<KeluUser> members;
};
