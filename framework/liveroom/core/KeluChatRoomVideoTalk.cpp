// Video talks: the app knows each by a sequence number, the room and the peers by a request id.
#include <algorithm>

#include "framework/liveroom/core/KeluChatRoom.h"

namespace KELU::LIVEROOM {

// Sends the invitation and records it under the id that the room writes into the lent buffer. An
// empty id counts as not sent: the receiver is told at once and nothing is recorded.
void KeluChatRoom::RequestVideoTalk(int seq, Users members, Text videoRoomId) {
    KELU_NOTICE(tag, "[RequestVideoTalk] requestSeq %d", seq);
    const std::string requestId = SendForRequestId<videoTalkRequestIdBytes>([&](std::span<char> id) {
        return room_->RequestVideoTalk(UserIdsOf(members), videoRoomId.c_str(), id);
    });
    if (requestId.empty()) {
        KELU_ERROR(tag, "[KeluChatRoom::RequestVideoTalk] send request error");
        Tell(&IChatRoomCallback::OnRequestVideoTalkResult, kKeluSignalNotSent, seq);
        return;
    }
    // Recorded only now, as the id is not known before sending. The room's answer cannot miss the
    // entry, because `OnSendRequestVideoTalk` looks it up in a job on "lr", behind the one running
    // here.
    outgoing_[requestId] = {seq, members};
    KELU_NOTICE(tag, "[KeluChatRoom::RequestVideoTalk] seq %d, requestId %s", seq, requestId);
}

void KeluChatRoom::CancelVideoTalk(int seq) {
    // The map is ordered by request id, so finding the app's number takes a pass over all entries.
    const auto talk =
        std::ranges::find_if(outgoing_, [&](const auto& each) { return each.second.seq == seq; });
    // The end check must come first, since the second half dereferences the iterator. Only those
    // who have yet to answer are notified: if A and B were invited and A has answered, the signal
    // goes to B alone.
    if (talk == outgoing_.end() ||
        !room_->CancelVideoTalk(talk->first.c_str(), UserIdsOf(talk->second.invitees))) {
        Tell(&IChatRoomCallback::OnCancelVideoTalkResult, kKeluSignalNotSent, seq);
        return;
    }
    // The entry stays until the room confirms, so a failed cancellation can be repeated and
    // answers in the meantime still find their talk.
    KELU_NOTICE(tag, "[KeluChatRoom::CancelVideoTalk] send cancel requestSeq %d, requestId %s", seq,
                talk->first);
}

void KeluChatRoom::RespondRequestVideoTalk(int seq, bool agree) {
    const auto talk = incoming_.find(seq);
    // An unknown number and a failed send look the same to the app. A talk whose answer could not
    // be sent stays on record, so the app may try again.
    if (talk == incoming_.end() ||
        !room_->RespondVideoTalk(talk->second.requestId.c_str(), talk->second.senderId.c_str(), agree)) {
        Tell(&IChatRoomCallback::OnRespondVideoTalkResult, kKeluSignalNotSent, seq);
        return;
    }
    KELU_NOTICE(tag, "[KeluChatRoom::RespondRequestVideoTalk] seq %d, requestId %s", seq,
                talk->second.requestId);
}

void KeluChatRoom::OnSendRequestVideoTalk(int error, Text requestId, Text roomId) {
    KELU_NOTICE(tag, "[OnSendRequestVideoTalk] error %d, requestId %s, roomId %s", error, requestId, roomId);
    // The maps belong to "lr", so the lookup waits for a job there. The ids are copied into it.
    Post([=, this] {
        if (const auto talk = outgoing_.find(requestId); talk != outgoing_.end()) {
            // The entry stays after this, since the invitees' answers are matched against it.
            Tell(&IChatRoomCallback::OnRequestVideoTalkResult, error, talk->second.seq);
        } else {
            KELU_ERROR(tag, "[OnSendRequestVideoTalk] REQ NOT FOUND");
        }
    });
}

void KeluChatRoom::OnSendCancelVideoTalk(int error, Text requestId, Text roomId) {
    KELU_NOTICE(tag, "[OnSendCancelVideoTalk] error %d, requestId %s, roomId %s", error, requestId, roomId);
    Post([=, this] {
        if (const auto talk = outgoing_.find(requestId); talk != outgoing_.end()) {
            Tell(&IChatRoomCallback::OnCancelVideoTalkResult, error, talk->second.seq);
            // Erased only on success and after the report, which still reads the number from the
            // entry.
            if (error == 0) {
                outgoing_.erase(talk);
            }
        }
    });
}

void KeluChatRoom::OnSendRespondVideoTalk(int error, Text requestId, Text roomId) {
    KELU_NOTICE(tag, "[OnSendRespondVideoTalk] error %d, requestId %s, roomId %s", error, requestId, roomId);
    Post([=, this] {
        if (const auto talk = FindIncoming(requestId); talk != incoming_.end()) {
            Tell(&IChatRoomCallback::OnRespondVideoTalkResult, error, talk->first);
            // On an error the talk is kept, so that the app can answer again under the same
            // number.
            if (error == 0) {
                incoming_.erase(talk);
            }
        }
    });
}

void KeluChatRoom::OnRecvRequestVideoTalk(Text requestId, Text userId, Text userName, Text,
                                          Text videoRoomId) {
    KELU_NOTICE(tag, "[KeluChatRoom::OnRecvRequestVideoTalk] requestId %s, userId %s, content %s", requestId,
                userId, videoRoomId);
    Post([=, this] {
        // The number is drawn inside the job, so numbers follow the order in which the jobs run
        // and the entry exists before the app learns of it.
        const int seq = nextSeq_();
        incoming_[seq] = {requestId, userId};
        Tell(&IChatRoomCallback::OnRecvRequestVideoTalk, seq, userId, userName, videoRoomId);
    });
}

void KeluChatRoom::OnRecvCancelVideoTalk(Text requestId, Text userId, Text userName, Text) {
    KELU_NOTICE(tag, "[KeluChatRoom::OnRecvCancelVideoTalk] requestId %s, userId %s", requestId, userId);
    Post([=, this] {
        // Only the user who sent the request can withdraw it; the same id from anyone else is
        // ignored.
        if (const auto talk = FindIncoming(requestId);
            talk != incoming_.end() && talk->second.senderId == userId) {
            Tell(&IChatRoomCallback::OnRecvCancelVideoTalk, talk->first, userId, userName);
            // Must follow the report, because the number told there is the key of this entry.
            incoming_.erase(talk);
        }
    });
}

void KeluChatRoom::OnRecvRespondVideoTalk(Text requestId, Text userId, Text userName, Text, bool agreed) {
    KELU_NOTICE(tag, "[KeluChatRoom::OnRecvRespondVideoTalk] requestId %s, userId %s, result %d", requestId,
                userId, agreed);
    Post([=, this] {
        const auto talk = outgoing_.find(requestId);
        if (talk == outgoing_.end()) {
            return;
        }
        // Bound by reference, so that the removal below changes the stored list and not a copy.
        auto& [seq, invitees] = talk->second;
        // Removing the user doubles as the check that an answer is due. With A and B invited under
        // 7, A's first answer is reported and leaves B; a second one from A removes nothing and is
        // not reported.
        if (std::erase_if(invitees, [&](const ROOM::KeluUser& user) { return user.userId == userId; }) > 0) {
            Tell(&IChatRoomCallback::OnRecvRespondVideoTalk, seq, userId, userName, agreed);
        }
        // With nobody left to answer, the talk is over. This has to come last, as `seq` and
        // `invitees` refer into the erased entry.
        if (invitees.empty()) {
            outgoing_.erase(talk);
        }
    });
}

KeluChatRoom::IncomingTalks::iterator KeluChatRoom::FindIncoming(Text requestId) {
    return std::ranges::find_if(incoming_,
                                [&](const auto& each) { return each.second.requestId == requestId; });
}

}  // namespace KELU::LIVEROOM
