// The user's second presence in the room service: broadcasts, group chats and video talks, on a room instance
// of its own. Lives on "lr".
#pragma once

#include <functional>

#include "framework/liveroom/core/CallbackCenter.h"
#include "framework/liveroom/core/RoomRequests.h"
#include "framework/xplatform/common/QueueRunner.h"

namespace KELU::LIVEROOM {

// Translates between two ways of naming a video talk: the app's sequence number and the room
// layer's request id. The base is private, so others cannot call the room callbacks on this object
// or register it themselves.
class KeluChatRoom final : private ROOM::IKeluRoomCallback {
public:
    /// `nextSeq` numbers the video talks that others ask for.
    KeluChatRoom(kelu::CKELUTaskIO& task, const CallbackCenter& center, std::function<int()> nextSeq);

    void LoginChatRoom(Text roomId, const ROOM::KeluUser& user);
    /// For the requests that need no bookkeeping; their outcomes come back through this.
    ROOM::IKeluRoom& GetRoom() const { return *room_; }

    // The caller picks the number. Later results, answers and a cancellation refer to the talk by
    // it.
    void RequestVideoTalk(int seq, Users members, Text videoRoomId);
    void CancelVideoTalk(int seq);
    // Takes the number that `OnRecvRequestVideoTalk` gave out, not one from `RequestVideoTalk`.
    void RespondRequestVideoTalk(int seq, bool agree);

private:
    // Kept from a successful send until the last invitee has answered or a cancellation is
    // confirmed.
    struct OutgoingTalk {
        int seq = 0;
        std::vector<ROOM::KeluUser> invitees;  ///< Those who have yet to answer.
    };

    struct IncomingTalk {
        std::string requestId;
        // Gets the answer, and is the only user whose cancellation is accepted.
        std::string senderId;
    };
    using IncomingTalks = std::map<int, IncomingTalk>;

    static constexpr char tag[] = "CRImpl";

    void OnLoginRoom(int error, Text roomId, Streams streams) override;
    void OnLogoutRoom(int error, Text roomId) override;
    void OnKickOut(Text roomId) override;
    void OnConnectState(ROOM::KeluConnectState state, int error, Text roomId) override;
    void OnUserUpdate(UserUpdates users, Text roomId, ROOM::KeluUserUpdateType type) override;
    void OnSendRoomMessage(int error, Text roomId, int seq, std::uint64_t messageId) override;
    void OnCreateConversation(int error, Text roomId, int seq, Text conversationId) override;
    void OnGetConversationInfo(int error, Text roomId, Text conversationId, const ROOM::KeluConverInfo& info,
                               Users members) override;
    void OnSendConversationMessage(int error, Text roomId, Text conversationId, int seq,
                                   std::uint64_t messageId) override;
    void OnRecvRoomMessage(Messages messages, Text roomId) override;
    void OnRecvConversationMessage(const ROOM::KeluConversationMessage& message, Text conversationId,
                                   Text roomId) override;

    // The outcomes of signals that this side sent; the room names them by request id only.
    void OnSendRequestVideoTalk(int error, Text requestId, Text roomId) override;
    void OnSendCancelVideoTalk(int error, Text requestId, Text roomId) override;
    void OnSendRespondVideoTalk(int error, Text requestId, Text roomId) override;
    // Signals from the peers.
    void OnRecvRequestVideoTalk(Text requestId, Text userId, Text userName, Text roomId,
                                Text videoRoomId) override;
    void OnRecvCancelVideoTalk(Text requestId, Text userId, Text userName, Text roomId) override;
    void OnRecvRespondVideoTalk(Text requestId, Text userId, Text userName, Text roomId,
                                bool agreed) override;

    // Returns `incoming_.end()` if the id is unknown, so callers must check before using the
    // result.
    IncomingTalks::iterator FindIncoming(Text requestId);
    void Post(kelu::CScopeCall job) const { runner_.AsyncRun(std::move(job), &task_); }

    template <typename Report, typename... Args>
    void Tell(Report report, const Args&... args) const {
        center_.chatRoom.Call(report, args...);
    }

    // Held by reference, like the centre, so both must outlive this object. In `KeluLiveRoomImpl`
    // they do, being declared before `chatRoom_`.
    kelu::CKELUTaskIO& task_;
    const CallbackCenter& center_;
    // `KeluLiveRoomImpl` passes its own counter, so incoming talks share one run of numbers with
    // everything else that draws from it.
    const std::function<int()> nextSeq_;
    std::map<std::string, OutgoingTalk> outgoing_;  ///< By request id.
    // By sequence number, the opposite of `outgoing_`: an answer from the app is a direct lookup,
    // a signal from the room needs a search.
    IncomingTalks incoming_;
    const RoomPtr room_{ROOM::CreateInstance()};
    kelu::CKeluQueueRunner runner_;
};

}  // namespace KELU::LIVEROOM
