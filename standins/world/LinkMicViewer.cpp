/*
 * Turns that LinkMic tells are queued in an inbox, and the viewer's own thread takes them out and
 * acts on them. run() alternates between take(), which applies, joins or leaves as a turn demands,
 * and look(), which polls the framework's room and the media server for changes that come as no
 * turn. The state climbs from gone over applied and accepted to publishing, and leave() returns it
 * to gone from wherever it stands. The destructor calls leave() too, but not before that thread
 * has ended, so the publisher and the host's fields need no lock.
 */
#include "standins/world/LinkMicViewer.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <iostream>

#include "standins/base/ChildProcess.h"
#include "standins/base/StandinError.h"

namespace standins {
namespace {

using namespace std::chrono_literals;
using Kind = LinkMic::Turn::Kind;

/// How often the viewer looks at the media server and the framework's room between turns.
constexpr auto lookInterval = 100ms;
// Doubles as ffmpeg's key frame interval (-g): 15 frames at 15 a second put at most a second
// between key frames.
constexpr int frameRate = 15;
constexpr auto pictureSize = "360x640";
constexpr auto toneHz = "660";

}  // namespace

/// Turns, from whichever thread made them. It outlives the viewer if a turn is being told as it goes.
struct LinkMicViewer::Inbox {
    std::mutex mutex;
    // The "_any" kind, because its waits accept a stop token.
    std::condition_variable_any arrived;
    std::deque<LinkMic::Turn> turns;
};

/// ffmpeg, publishing a test picture with a moving element and a tone, as a phone's camera would.
class LinkMicViewer::Publisher {
public:
    explicit Publisher(const std::string& url)
        : ffmpeg_({.arguments = {"ffmpeg",
                                 "-nostdin",
                                 "-v",
                                 "error",
                                 "-re",
                                 "-f",
                                 "lavfi",
                                 "-i",
                                 std::string("testsrc2=s=") + pictureSize + ":r=" + std::to_string(frameRate),
                                 "-f",
                                 "lavfi",
                                 "-i",
                                 std::string("sine=frequency=") + toneHz + ":sample_rate=44100",
                                 "-c:v",
                                 "libx264",
                                 "-preset",
                                 "ultrafast",
                                 "-tune",
                                 "zerolatency",
                                 "-pix_fmt",
                                 "yuv420p",
                                 "-g",
                                 std::to_string(frameRate),
                                 "-c:a",
                                 "aac",
                                 "-f",
                                 "flv",
                                 url}}) {}

    ~Publisher() { ffmpeg_.stop(); }

private:
    ChildProcess ffmpeg_;
};

LinkMicViewer::LinkMicViewer(LinkMic& linkMic, RoomService& rooms, StreamService& streams, RtmpServer& media,
                             Options options)
    : linkMic_(linkMic),
      rooms_(rooms),
      streams_(streams),
      media_(media),
      options_(std::move(options)),
      inbox_(std::make_shared<Inbox>()) {
    // The lambda holds the inbox and the room's id, not `this`, so a call that overlaps the
    // destructor touches no member of the viewer.
    linkMic_.setListener([inbox = inbox_, roomId = options_.roomId](const LinkMic::Turn& turn) {
        if (turn.roomId == roomId) {
            const std::lock_guard lock(inbox->mutex);
            inbox->turns.push_back(turn);
            inbox->arrived.notify_all();
        }
    });
    thread_ = std::jthread([this](const std::stop_token& stop) { run(stop); });
}

LinkMicViewer::~LinkMicViewer() {
    // The order matters: first no more turns are queued, then the thread ends, and only then may
    // leave() touch publisher_, which was the thread's. Leaving the join to the jthread's
    // destructor would come too late for that.
    linkMic_.setListener({});
    thread_.request_stop();
    thread_.join();
    leave();
}

void LinkMicViewer::run(const std::stop_token& stop) {
    std::unique_lock lock(inbox_->mutex);
    while (!stop.stop_requested()) {
        // Ends with a turn, a stop request or after 100 ms, whichever comes first; the timeout is
        // what keeps look() running while no turns come.
        inbox_->arrived.wait_for(lock, stop, lookInterval, [&] { return !inbox_->turns.empty(); });
        while (!inbox_->turns.empty() && !stop.stop_requested()) {
            const LinkMic::Turn turn = inbox_->turns.front();
            inbox_->turns.pop_front();
            // Unlocked while the turn is handled, so that the listener can queue more meanwhile,
            // even if it is called on this thread from within apply() or withdraw().
            lock.unlock();
            take(turn);
            lock.lock();
        }
        lock.unlock();
        look();
        lock.lock();
    }
}

// A turn counts only in the state that it fits, so a second "opened" while applied, or an
// "accepted" that nobody waits for, changes nothing.
void LinkMicViewer::take(const LinkMic::Turn& turn) {
    const bool aboutMe = turn.userId == options_.applicant.uid;
    if (turn.kind == Kind::opened && state_ == State::gone) {
        if (linkMic_.apply(options_.roomId, options_.applicant)) {
            state_ = State::applied;
        }
    } else if (turn.kind == Kind::accepted && aboutMe && state_ == State::applied) {
        // An exception that left the thread's function would terminate the program, so a failed
        // join() is reported and the application taken back.
        try {
            join(turn.hostUid);
        } catch (const StandinError& error) {
            std::cerr << "link-mic viewer: " << error.what() << '\n';
            leave();
            linkMic_.withdraw(options_.roomId, options_.applicant.uid);
        }
    } else if (turn.kind == Kind::dropped && aboutMe) {
        leave();
    }
}

void LinkMicViewer::join(std::int64_t hostUid) {
    hostId_ = std::to_string(hostUid);
    // The host may enter the framework's room after accepting, so look() must not take an early
    // absence for a departure.
    hostSeen_ = false;
    const RoomService::User me{streamId(), options_.applicant.nickname, RoomService::audience};
    rooms_.join(channel(), me);
    rooms_.publish(channel(), {.owner = me, .id = streamId()});
    // Set before ffmpeg starts: from this state on leave() has a room to leave, also if starting
    // the publisher throws.
    state_ = State::accepted;
    publisher_ = std::make_unique<Publisher>(media_.url() + '/' + streamId());
    ++publishesStarted_;
    streams_.announce(channel(), streamId(), streamId());
}

void LinkMicViewer::look() {
    if (state_ != State::accepted && state_ != State::publishing) {
        return;
    }
    const auto users = rooms_.userIds(channel());
    const bool hostThere = std::ranges::find(users, hostId_) != users.end();
    // Absence means departure only after a sighting. With the room holding just "2002" and
    // hostSeen_ false, the viewer stays; once the host has been seen, the first look without them
    // ends the visit.
    if (hostSeen_ && !hostThere) {
        leave();
        linkMic_.withdraw(options_.roomId, options_.applicant.uid);
        return;
    }
    hostSeen_ = hostSeen_ || hostThere;
    // The chat server is not asked before the media server has the stream. If coHostLive() returns
    // false, the state stays accepted and the next look tries again.
    if (state_ == State::accepted && media_.isLive(streamId()) &&
        linkMic_.coHostLive(options_.roomId, options_.applicant.uid, streamId())) {
        state_ = State::publishing;
    }
}

// Takes back what join() did, publisher first. In gone and applied there is nothing to take back,
// so a repeated call just sets the state.
void LinkMicViewer::leave() {
    if (state_ == State::accepted || state_ == State::publishing) {
        publisher_.reset();
        streams_.withdraw(channel(), streamId());
        rooms_.unpublish(channel(), streamId());
        rooms_.leave(channel(), streamId());
    }
    state_ = State::gone;
}

}  // namespace standins
