// Link-mic in one camera room as one machine: its states, the events that move it and the steps that the
// room takes on each move, in their order. The room keeps the state and carries the steps out; this table
// alone decides them. Main thread, like the room.
//
//     off ─┬─ accept ──> handing over ── login ──> in the framework room ── published ──> mixing
//     open ┘                 │ refused                 │ first publish failed
//                            └──────> giving back <────┘ ── camera back ──> open, or off
//     any state ── stop ──> ended
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kx {

enum class LinkMicState {
    off,                  ///< The room does not announce link-mic.
    openForApplications,  ///< "lmswitch" 1 went out, after the chat log-in or from the host's switch.
    handingOver,          ///< Accepted: the camera is on its way to the framework, whose room login is asked.
    inFrameworkRoom,      ///< Logged in: the framework publishes the host's stream into the mix.
    mixing,               ///< Published: the push kit has stopped, the platform gets the framework's mix.
    givingBack,           ///< Refused login or failed first publish: the camera goes back to the push kit.
    ended,                ///< The live has stopped.
};

enum class LinkMicEvent {
    switchOpened,  ///< "lmswitch" 1: the announcement after the chat log-in, or the host's switch turned on.
    switchClosed,  ///< "lmswitch" 0 from either.
    accepted,      ///< The host accepts an applicant; there are credentials and a framework object.
    loginSucceeded,  ///< The framework's room login, error 0.
    loginRefused,    ///< Any other error.
    published,       ///< Publish state 0.
    publishFailed,   ///< Any other publish state.
    cameraReturned,  ///< The push kit has the camera again after a give-back; the switch decides where to.
    stopped,         ///< The live stops.
};

/// What the room does, and what goes out on the chat connection and to the framework.
enum class LinkMicStep {
    answerAccept,     ///< Chat: "lmresp" ack 1.
    setUpFramework,   ///< Framework: delegates, AV preset, user; the co-hosts are forgotten.
    handOverCamera,   ///< The push kit's capture stops; framework: preview into the room's view.
    loginRoom,        ///< Framework: room login with the credentials' channel, role 1.
    publishHost,      ///< Once the camera is over: chat "lmignore" 1; framework: mix config, publish.
    playCoHosts,      ///< Framework: play every stored co-host into a tile.
    stopPushKit,      ///< The push kit's push ends; chat: "lmignore" 0.
    announcePublish,  ///< Chat: "lmevent" "startlive", then the app-log record.
    announceFailure,  ///< Chat: "lmevent" "stoplive", then the app-log record.
    layOutMix,        ///< Framework: the whole mix layout, when co-hosts are stored.
    giveCameraBack,   ///< Framework: co-hosts, preview and room let go; the push kit captures again.
    endLinkMic,       ///< Chat: "lmswitch" 0; framework: co-hosts, mix, publish, preview and room ended.
};

/// What an event brings with it, for the steps that it causes.
struct LinkMicFacts {
    std::int64_t userid = 0;  ///< The accepted applicant's.
    double elapsedMs = 0;     ///< From the publish request to its result.
    /// Whether viewers may apply, as the chat server was last told: where a give-back ends.
    bool isSwitchOn = false;
};

struct LinkMicTransition {
    LinkMicState next;
    std::vector<LinkMicStep> steps;

    bool operator==(const LinkMicTransition&) const = default;
};

/// Null when the state does not expect the event: the room logs it and leaves everything as it is. Whether it
/// does never depends on the facts.
std::optional<LinkMicTransition> linkMicTransition(LinkMicState state, LinkMicEvent event,
                                                   const LinkMicFacts& facts = {});

/// Whether the framework is in its room: co-hosts are played, and the push kit is not restarted.
constexpr bool isInFrameworkRoom(LinkMicState state) {
    return state == LinkMicState::inFrameworkRoom || state == LinkMicState::mixing;
}

/// From the hand-over until the push kit has the camera back: the kit must leave the camera alone.
constexpr bool isCameraHandedOver(LinkMicState state) {
    return state == LinkMicState::handingOver || isInFrameworkRoom(state) ||
           state == LinkMicState::givingBack;
}

/// From the framework's set-up until the give-back or the stop.
constexpr bool isSetUp(LinkMicState state) {
    return state == LinkMicState::handingOver || isInFrameworkRoom(state);
}

std::string_view nameOf(LinkMicState state);
std::string_view nameOf(LinkMicEvent event);

}  // namespace kx
