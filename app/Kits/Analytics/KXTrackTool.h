// The app's usage events, forwarded to the analytics kit. Main thread.
//
//     KXTrackTool::trackEvent(KX_TRACK_LABEL_LIVE);
//     KXTrackTool::trackEvent(KX_TRACK_LABEL_BEAUTY, {{"beauty", true}});
#pragma once

#include <QJsonObject>
#include <QString>

namespace kx {

struct TrackedEvent {
    const char* id;
    const char* label = nullptr;
};

constexpr TrackedEvent KX_TRACK_LABEL_PREVIEW{"KX_TRACK_LABEL_PREVIEW", "预览功能"};
constexpr TrackedEvent KX_TRACK_LABEL_LIVE{"KX_TRACK_LABEL_LIVE", "直播功能"};
constexpr TrackedEvent KX_TRACK_LABEL_FIREWORK{"KX_TRACK_LABEL_FIREWORK", "开启烟花"};
constexpr TrackedEvent KX_TRACK_LABEL_GOOGLEAD{"KX_TRACK_LABEL_GOOGLEAD", "谷歌广告"};
/// With the boolean "barrage".
constexpr TrackedEvent KX_TRACK_LABEL_CLOSEBARRAGE{"KX_TRACK_LABEL_CLOSEBARRAGE", "显示弹幕"};
/// With the boolean "beauty".
constexpr TrackedEvent KX_TRACK_LABEL_BEAUTY{"KX_TRACK_LABEL_BEAUTY", "美颜功能"};
/// With "postion", which is "front" or "back".
constexpr TrackedEvent KX_TRACK_LABEL_CAMERAPOSTION{"KX_TRACK_LABEL_CAMERAPOSTION", "摄像头功能"};
/// With the boolean "flash".
constexpr TrackedEvent KX_TRACK_LABEL_FLASH{"KX_TRACK_LABEL_FLASH", "闪光灯功能"};
/// With the boolean "mirror".
constexpr TrackedEvent KX_TRACK_LABEL_MIRROR{"KX_TRACK_LABEL_MIRROR", "镜像功能"};

namespace KXTrackTool {

void trackEvent(const TrackedEvent& event);
/// The parameters go in place of the label.
void trackEvent(const TrackedEvent& event, const QJsonObject& parameters);

void trackPageBegin(const QString& name);
void trackPageEnd(const QString& name);

}  // namespace KXTrackTool
}  // namespace kx
