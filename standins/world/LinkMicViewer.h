// A viewer of a host's room who applies for link-mic whenever the host opens it. Once accepted, they join
// the framework's room of the live, publish a moving picture with sound of their own to the media server,
// and have the chat server tell the host when it is on the air. They stop and leave when the host drops
// them, closes link-mic, leaves the chat or logs out of the framework's room.
//
// Its methods may be called from any thread; it acts on a thread of its own.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "standins/chat/LinkMic.h"
#include "standins/media/RtmpServer.h"
#include "standins/room/RoomService.h"
#include "standins/stream/StreamService.h"

namespace standins {

class LinkMicViewer {
public:
    enum class State {
        gone,        ///< Not (or no longer) in the host's live.
        applied,     ///< Waiting for the host's answer.
        accepted,    ///< In the framework's room; the stream is not live yet.
        publishing,  ///< The stream is live, and the host has been told.
    };

    struct Options {
        std::int64_t roomId = demo::roomId;
        LinkMicApplicant applicant{.uid = 2002, .nickname = "F", .fansLevel = 10};
    };

    LinkMicViewer(LinkMic& linkMic, RoomService& rooms, StreamService& streams, RtmpServer& media,
                  Options options);
    ~LinkMicViewer();

    State state() const { return state_; }
    /// The viewer's stream, as the media server and the stream service name it.
    std::string streamId() const { return std::to_string(options_.applicant.uid); }
    /// The framework's room in which the viewer meets the host.
    std::string channel() const { return "c" + std::to_string(options_.roomId); }
    /// How many times the viewer's publisher has started.
    int publishesStarted() const { return publishesStarted_; }

private:
    struct Inbox;
    class Publisher;

    void run(const std::stop_token& stop);
    void take(const LinkMic::Turn& turn);
    void look();
    void join(std::int64_t hostUid);
    void leave();

    LinkMic& linkMic_;
    RoomService& rooms_;
    StreamService& streams_;
    RtmpServer& media_;
    const Options options_;
    const std::shared_ptr<Inbox> inbox_;
    std::atomic<State> state_ = State::gone;
    std::atomic<int> publishesStarted_ = 0;

    // The viewer's thread alone touches these.
    std::unique_ptr<Publisher> publisher_;
    std::string hostId_;
    bool hostSeen_ = false;

    std::jthread thread_;  // Last, so that it ends before the rest goes.
};

}  // namespace standins
