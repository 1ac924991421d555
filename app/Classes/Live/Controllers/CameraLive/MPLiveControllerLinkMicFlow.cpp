// Link-mic's machine in the camera room: the one place where its state changes, and the steps that each
// change takes, in the order that the table gives.
#include "app/Classes/Live/Controllers/CameraLive/MPLiveController.h"
#include "app/Classes/Live/LinkMic/LMLiveApi.h"
#include "app/Common/Log/Logger.h"
#include "app/Network/Barrage/BarrageTool.h"
#include "platform/core/MainQueue.h"
#include "platform/core/ThreadCheck.h"

namespace kx {
namespace {

constexpr qint64 acceptedAck = 1;

QString text(std::string_view name) {
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace

bool MPLiveController::expectsLinkMic(LinkMicEvent event) const {
    if (linkMicTransition(linkMicState_, event)) {
        return true;
    }
    logInfo(QString("连麦: %1 时不处理 %2").arg(text(nameOf(linkMicState_)), text(nameOf(event))));
    return false;
}

bool MPLiveController::linkMicEvent(LinkMicEvent event, const LinkMicFacts& facts) {
    platform::assertOn(platform::mainQueue());
    if (!expectsLinkMic(event)) {
        return false;
    }
    const auto transition = linkMicTransition(linkMicState_, event, facts);
    const LinkMicState from = std::exchange(linkMicState_, transition->next);
    LMLiveApi::shareInstance().setReady(isSetUp(linkMicState_));
    for (const LinkMicStep step : transition->steps) {
        runLinkMicStep(step, from, facts);
    }
    return true;
}

void MPLiveController::runLinkMicStep(LinkMicStep step, LinkMicState from, const LinkMicFacts& facts) {
    BarrageTool& chat = BarrageTool::sharedBarrageTool();
    switch (step) {
    case LinkMicStep::answerAccept: chat.sendLMResponse(facts.userid, acceptedAck); break;
    case LinkMicStep::setUpFramework: initKeluConfig(); break;
    case LinkMicStep::handOverCamera: perpareKeluLive(from); break;
    case LinkMicStep::loginRoom: joinLinkMicChannel(); break;
    case LinkMicStep::publishHost:
        // A publish that begins before the framework's preview may go out without a picture; the camera can
        // take a while to be let go of.
        afterCameraSteps([this] {
            if (isLMReady() && phase_ == Phase::live) {
                startKeluLive();
            }
        });
        break;
    case LinkMicStep::playCoHosts: createStreams(); break;
    case LinkMicStep::stopPushKit:
        // From now on the platform gets the framework's mix at the same address: a push kit that had given up
        // no longer tells whether the live is on air, nor can a retry of it act.
        stopPublishing();
        hideOffAir();
        chat.sendLMIgnore(0);
        break;
    case LinkMicStep::announcePublish:
        // The mix may be the first of this live to reach the ingest.
        noteOnAir();
        userHeaderView()->setMPLiveState(MPUserHeaderView::LiveState::live);
        sendPublishRecord(true, facts.elapsedMs);
        break;
    case LinkMicStep::announceFailure: sendPublishRecord(false, facts.elapsedMs); break;
    case LinkMicStep::layOutMix:
        // The framework has started the mix with the host alone. Co-hosts that played before this moment met
        // a mix that did not exist yet.
        forgetMixLayout();
        if (!LMLiveApi::shareInstance().streamInfo().empty()) {
            updateStreamInfo();
        }
        break;
    case LinkMicStep::giveCameraBack: giveCameraBack(); break;
    case LinkMicStep::endLinkMic: stopLMLive(from); break;
    }
}

}  // namespace kx
