// The AV layer's enumerations, with the texts under which logs and statistics show them.
#pragma once

#include "framework/av/net/Common.h"

namespace KELU::AV {

/// The result of a publish or play. The app receives the number.
enum class KeluAVAPIState {
    begin = 0,
    end = 1,
    tempBroken = 2,
    fatalError = 3,
    createStreamError = 4,
    fetchStreamError = 5,
    noStreamError = 6,
    mediaServerNetworkError = 7,
    dnsResolveError = 8,
    notLoginError = 9,
    logicServerNetworkError = 10,
    publishBadName = 105,
};

enum class PublishState {
    ended = 0,
    waitingCleanState = 1,
    waitingNetworkRecover = 2,
    waitingSpeedTest = 3,
    startingConnection = 4,
    waitingLMDispatchQuery = 5,
    startingEngine = 6,
    started = 7,
};

enum class PlayState {
    ended = 0,
    waitingNetworkRecover = 1,
    startingConnection = 2,
    waitingLMDispatchQuery = 3,
    startingEngine = 4,
    started = 5,
};

enum class LoginState { logining = 0, logined = 1, logouted = 2 };
enum class PlayType { rtmp = 0, flv = 1 };
enum class LiveServiceStrategy { login = 1, urlTemplate = 2 };
enum class LMPublishDispatchType { anchorLogin = 0, dispatch = 1, localDNS = 2 };
enum class LMPlayDispatchType { push = 0, dispatch = 1, localDNS = 2 };

const char* KeluDescription(KeluAVAPIState state);
const char* KeluDescription(PublishState state);
const char* KeluDescription(PlayState state);
const char* KeluDescription(LoginState state);
const char* KeluDescription(PlayType type);
const char* KeluDescription(LiveServiceStrategy strategy);
const char* KeluDescription(LMPublishDispatchType type);
const char* KeluDescription(LMPlayDispatchType type);

/// Why the engine ended a publish.
const char* VEPublishEndDetailDescriptioin(int detail);

}  // namespace KELU::AV
