// Whether the camera room offers link-mic, and what it tells the chat server of that.
#include "app/Classes/Live/Controllers/CameraLive/MPLiveController.h"
#include "app/Classes/Live/LinkMic/LMLiveApi.h"
#include "app/Datas/KXGlobalObject.h"
#include "app/Network/Barrage/BarrageTool.h"

namespace kx {
namespace {

constexpr qint64 leastHeatLevel = 15;

qint64 heatLevel() {
    const auto& room = KXGlobalObject::sharedKXGlobalObject().roomInfo;
    return room && room->anchorAttr && room->anchorAttr->hots ? room->anchorAttr->hots->level : 0;
}

}  // namespace

void MPLiveController::checkLinkMic() {
    isLinkMicOffered_ =
        !isLandscape() && heatLevel() >= leastHeatLevel && LMLiveApi::shareInstance().serviceAvailable();
}

void MPLiveController::didLoginBarrageServer(const QJsonObject& answer) {
    const bool isOn =
        isLinkMicOffered_ && phase_ == Phase::live && KXGlobalObject::sharedKXGlobalObject().useLinkMic;
    BarrageTool::sharedBarrageTool().sendLMSwitch(isOn ? 1 : 0);
    if (isOn) {
        BarrageTool::sharedBarrageTool().getLMInfo();
    }
    addMessage(answer, MessageType::greeting);
}

void MPLiveController::stopLMLive() {
    BarrageTool::sharedBarrageTool().sendLMSwitch(0);
    isLMReady_ = false;
}

}  // namespace kx
