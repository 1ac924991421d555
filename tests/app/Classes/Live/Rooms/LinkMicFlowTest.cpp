/*
 * Checks link-mic's transition function against a hand-written table, with no room, server or
 * camera involved. The test asks for the transition of each state and event pair and compares it
 * with the row found for that pair; a pair without a row must yield an empty optional. The sweep
 * runs once with the switch on and once with default facts, since the switch changes one outcome.
 * A second test pins the yes-or-no answers that other code derives from a state.
 */
#include <gmock/gmock.h>

#include "app/Classes/Live/Controllers/CameraLive/LinkMicFlow.h"

namespace kx {
namespace {

using enum LinkMicStep;
using State = LinkMicState;
using Event = LinkMicEvent;

// Kept by hand, like the events below: an enumerator missing here is skipped by the sweep without
// any failure. Seven states by nine events make 63 pairs, of which the table lists 31 and so
// expects 32 to be refused.
constexpr State allStates[] = {
    State::off,    State::openForApplications, State::handingOver, State::inFrameworkRoom,
    State::mixing, State::givingBack,          State::ended};
constexpr Event allEvents[] = {Event::switchOpened,   Event::switchClosed,   Event::accepted,
                               Event::loginSucceeded, Event::loginRefused,   Event::published,
                               Event::publishFailed,  Event::cameraReturned, Event::stopped};

// One accepted pair. Empty steps still mean accepted: off / switch closed stays in off and does
// nothing, whereas off / published has no row and is refused.
struct Row {
    State state;
    Event event;
    LinkMicTransition transition;
};

// Shared by the three states without a hand-over under way: off, open for applications and giving
// back. Later accepts only answer the applicant, so the framework isn't set up or logged in to
// twice.
const std::vector<LinkMicStep> handOver{answerAccept, setUpFramework, handOverCamera, loginRoom};
// Expected for a repeated publish while mixing as well as for the first one.
const std::vector<LinkMicStep> publish{stopPushKit, announcePublish, layOutMix};

// Every pair that is not listed is refused: an accept after the stop, a publish result before the login or
// after a give-back, a login result in any state but the hand-over, a give-back's end while mixing.
const Row expected[] = {
    {State::off, Event::switchOpened, {State::openForApplications, {}}},
    {State::off, Event::switchClosed, {State::off, {}}},
    {State::off, Event::accepted, {State::handingOver, handOver}},
    {State::off, Event::stopped, {State::ended, {endLinkMic}}},
    {State::openForApplications, Event::switchOpened, {State::openForApplications, {}}},
    {State::openForApplications, Event::switchClosed, {State::off, {}}},
    {State::openForApplications, Event::accepted, {State::handingOver, handOver}},
    {State::openForApplications, Event::stopped, {State::ended, {endLinkMic}}},
    {State::handingOver, Event::switchOpened, {State::handingOver, {}}},
    {State::handingOver, Event::switchClosed, {State::handingOver, {}}},
    {State::handingOver, Event::accepted, {State::handingOver, {answerAccept}}},
    {State::handingOver, Event::loginSucceeded, {State::inFrameworkRoom, {publishHost, playCoHosts}}},
    {State::handingOver, Event::loginRefused, {State::givingBack, {giveCameraBack}}},
    {State::handingOver, Event::stopped, {State::ended, {endLinkMic}}},
    {State::inFrameworkRoom, Event::switchOpened, {State::inFrameworkRoom, {}}},
    {State::inFrameworkRoom, Event::switchClosed, {State::inFrameworkRoom, {}}},
    {State::inFrameworkRoom, Event::accepted, {State::inFrameworkRoom, {answerAccept}}},
    {State::inFrameworkRoom, Event::published, {State::mixing, publish}},
    {State::inFrameworkRoom, Event::publishFailed, {State::givingBack, {announceFailure, giveCameraBack}}},
    {State::inFrameworkRoom, Event::stopped, {State::ended, {endLinkMic}}},
    {State::mixing, Event::switchOpened, {State::mixing, {}}},
    {State::mixing, Event::switchClosed, {State::mixing, {}}},
    {State::mixing, Event::accepted, {State::mixing, {answerAccept}}},
    {State::mixing, Event::published, {State::mixing, publish}},
    {State::mixing, Event::publishFailed, {State::mixing, {announceFailure}}},
    {State::mixing, Event::stopped, {State::ended, {endLinkMic}}},
    {State::givingBack, Event::switchOpened, {State::givingBack, {}}},
    {State::givingBack, Event::switchClosed, {State::givingBack, {}}},
    {State::givingBack, Event::accepted, {State::handingOver, handOver}},
    {State::givingBack, Event::cameraReturned, {State::openForApplications, {}}},
    {State::givingBack, Event::stopped, {State::ended, {endLinkMic}}},
};

// The first match wins, so a second row for the same pair would never be compared.
std::optional<LinkMicTransition> expectedFor(State state, Event event) {
    for (const Row& row : expected) {
        if (row.state == state && row.event == event) {
            return row.transition;
        }
    }
    return std::nullopt;
}

// With the switch on; off, only the give-back's end differs.
TEST(LinkMicFlow, EveryStateAgainstEveryEvent) {
    const LinkMicFacts switchOn{.isSwitchOn = true};
    for (const State state : allStates) {
        for (const Event event : allEvents) {
            // Names the failing pair; as the checks are EXPECTs, one run reports every pair that
            // differs.
            SCOPED_TRACE(std::string(nameOf(state)) + " / " + std::string(nameOf(event)));
            EXPECT_EQ(linkMicTransition(state, event, switchOn), expectedFor(state, event));
            // Refusals are compared in this pass too, so the switch can't make a refused event
            // acceptable.
            if (state != State::givingBack || event != Event::cameraReturned) {
                EXPECT_EQ(linkMicTransition(state, event, {}), expectedFor(state, event));
            }
        }
    }
    // The parentheses around the expected value keep the macro from splitting it at the comma
    // inside the braces.
    EXPECT_EQ(linkMicTransition(State::givingBack, Event::cameraReturned, {}),
              (LinkMicTransition{State::off, {}}));
}

// What the room and the kit read of the state: the push kit keeps off the camera until the give-back ends.
TEST(LinkMicFlow, TheAnswersDerivedFromTheState) {
    // The answers nest: in the room implies set up, which implies handed over. Giving back tells
    // the last two apart, as the framework is no longer set up but the camera hasn't returned.
    const struct {
        State state;
        bool inRoom;
        bool handedOver;
        bool setUp;
    } cases[] = {
        {State::off, false, false, false},       {State::openForApplications, false, false, false},
        {State::handingOver, false, true, true}, {State::inFrameworkRoom, true, true, true},
        {State::mixing, true, true, true},       {State::givingBack, false, true, false},
        {State::ended, false, false, false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(std::string(nameOf(item.state)));
        EXPECT_EQ(isInFrameworkRoom(item.state), item.inRoom);
        EXPECT_EQ(isCameraHandedOver(item.state), item.handedOver);
        EXPECT_EQ(isSetUp(item.state), item.setUp);
    }
}

}  // namespace
}  // namespace kx
