#include "app/Classes/Live/Controllers/CameraLive/LinkMicFlow.h"

namespace kx {
namespace {

using enum LinkMicStep;
using State = LinkMicState;
using Event = LinkMicEvent;

const std::vector<LinkMicStep> handOver{answerAccept, setUpFramework, handOverCamera, loginRoom};

/// Events that every state between the room's opening and the stop takes alike.
std::optional<LinkMicTransition> common(State state, Event event) {
    switch (event) {
    // Turning the switch changes nothing once a co-host has been accepted.
    case Event::switchOpened:
    case Event::switchClosed: return LinkMicTransition{state, {}};
    case Event::stopped: return LinkMicTransition{State::ended, {endLinkMic}};
    default: return std::nullopt;
    }
}

// Off and open differ only in what the chat server has been told, which decides whether viewers may apply: an
// applicant that the list shows may be accepted in either.
std::optional<LinkMicTransition> beforeAccept(Event event) {
    switch (event) {
    case Event::switchOpened: return LinkMicTransition{State::openForApplications, {}};
    case Event::switchClosed: return LinkMicTransition{State::off, {}};
    case Event::accepted: return LinkMicTransition{State::handingOver, handOver};
    default: return common(State::off, event);
    }
}

std::optional<LinkMicTransition> handingOver(Event event) {
    switch (event) {
    // A list that does not show the first co-host as linked yet: it is answered, and nothing is set up again.
    case Event::accepted: return LinkMicTransition{State::handingOver, {answerAccept}};
    case Event::loginSucceeded: return LinkMicTransition{State::inFrameworkRoom, {publishHost, playCoHosts}};
    case Event::loginRefused: return LinkMicTransition{State::givingBack, {giveCameraBack}};
    default: return common(State::handingOver, event);
    }
}

std::optional<LinkMicTransition> inFrameworkRoom(Event event) {
    switch (event) {
    case Event::accepted: return LinkMicTransition{State::inFrameworkRoom, {answerAccept}};
    case Event::published: return LinkMicTransition{State::mixing, {stopPushKit, announcePublish, layOutMix}};
    case Event::publishFailed: return LinkMicTransition{State::givingBack, {announceFailure, giveCameraBack}};
    default: return common(State::inFrameworkRoom, event);
    }
}

// The push kit has stopped: a later failure is only told, and the framework recovers on its own.
std::optional<LinkMicTransition> mixing(Event event) {
    switch (event) {
    case Event::accepted: return LinkMicTransition{State::mixing, {answerAccept}};
    case Event::published: return LinkMicTransition{State::mixing, {stopPushKit, announcePublish, layOutMix}};
    case Event::publishFailed: return LinkMicTransition{State::mixing, {announceFailure}};
    default: return common(State::mixing, event);
    }
}

// An accept meanwhile hands the camera over again, behind the give-back on the camera's queue. The switch may
// have been turned meanwhile, or have been off at the accept: the live goes back to what it announces.
std::optional<LinkMicTransition> givingBack(Event event, const LinkMicFacts& facts) {
    switch (event) {
    case Event::accepted: return LinkMicTransition{State::handingOver, handOver};
    case Event::cameraReturned:
        return LinkMicTransition{facts.isSwitchOn ? State::openForApplications : State::off, {}};
    default: return common(State::givingBack, event);
    }
}

}  // namespace

std::optional<LinkMicTransition> linkMicTransition(LinkMicState state, LinkMicEvent event,
                                                   const LinkMicFacts& facts) {
    switch (state) {
    case State::off:
    case State::openForApplications: return beforeAccept(event);
    case State::handingOver: return handingOver(event);
    case State::inFrameworkRoom: return inFrameworkRoom(event);
    case State::mixing: return mixing(event);
    case State::givingBack: return givingBack(event, facts);
    case State::ended: return std::nullopt;
    }
    return std::nullopt;
}

std::string_view nameOf(LinkMicState state) {
    switch (state) {
    case State::off: return "off";
    case State::openForApplications: return "open for applications";
    case State::handingOver: return "handing over";
    case State::inFrameworkRoom: return "in the framework room";
    case State::mixing: return "mixing";
    case State::givingBack: return "giving back";
    case State::ended: return "ended";
    }
    return "?";
}

std::string_view nameOf(LinkMicEvent event) {
    switch (event) {
    case Event::switchOpened: return "switch opened";
    case Event::switchClosed: return "switch closed";
    case Event::accepted: return "accepted";
    case Event::loginSucceeded: return "login succeeded";
    case Event::loginRefused: return "login refused";
    case Event::published: return "published";
    case Event::publishFailed: return "publish failed";
    case Event::cameraReturned: return "camera returned";
    case Event::stopped: return "stopped";
    }
    return "?";
}

}  // namespace kx
