// Join-live signals and custom commands: the app knows each by a sequence number, the peers by a request id.
#include <algorithm>

#include "framework/liveroom/core/KeluLiveRoomImpl.h"

namespace KELU::LIVEROOM {
namespace {

constexpr int agreedResult = 0;
constexpr int declinedResult = 1;

}  // namespace

std::string KeluLiveRoomImpl::SendSignal(const OutgoingRequest& request,
                                         const std::function<bool(std::span<char>)>& send) {
    std::string requestID = room_ ? SendForRequestId<signalRequestIdBytes>(send) : "";
    if (!requestID.empty()) {
        outgoingRequests_[requestID] = request;
    }
    return requestID;
}

int KeluLiveRoomImpl::RequestJoinLive() {
    const int seq = GetLiveRoomSeq();
    DoInMainThread([=, this] {
        const std::string requestID =
            SendSignal({seq, std::nullopt}, [&](auto id) { return room_->RequestJoinLive(id); });
        if (requestID.empty()) {
            KELU_ERROR(tag, "[KeluLiveRoomImpl::RequestJoinLive] send cmd error");
            center_.player.Call(&ILivePlayerCallback::OnJoinLiveResponse, kKeluSignalNotSent, "", "", seq);
            return;
        }
        KELU_NOTICE(tag, "[KeluLiveRoomImpl::RequestJoinLive] seq: %d, reqID: %s", seq, requestID);
    });
    return seq;
}

int KeluLiveRoomImpl::InviteJoinLive(Text userID) {
    KELU_NOTICE(tag, "[KeluLiveRoomImpl::InviteJoinLive] userID: %s", userID);
    if (userID.empty()) {
        return refusedSeq;
    }
    const int seq = GetLiveRoomSeq();
    DoInMainThread([=, this] {
        const std::string requestID =
            SendSignal({seq, userID}, [&](auto id) { return room_->InviteJoinLive(userID.c_str(), id); });
        if (requestID.empty()) {
            center_.publisher.Call(&ILivePublisherCallback::OnInviteJoinLiveResponse, kKeluSignalNotSent, "",
                                   "", seq);
        }
        KELU_NOTICE(tag, "[KeluLiveRoomImpl::InviteJoinLive] seq: %d, reqID: %s", seq, requestID);
    });
    return seq;
}

int KeluLiveRoomImpl::SendCustomCommand(Users members, Text content) {
    const int seq = GetLiveRoomSeq();
    DoInMainThread([=, this] {
        KELU_NOTICE(tag, "[KeluLiveRoomImpl::SendCustomCommand] %s", content);
        const std::string requestID = SendSignal({seq, std::nullopt}, [&](auto id) {
            return room_->SendCustomCommand(UserIdsOf(members), content.c_str(), id);
        });
        if (requestID.empty()) {
            KELU_ERROR(tag, "[KeluLiveRoomImpl::SendCustomCommand] send cmd error");
            center_.room.Call(&IRoomCallback::OnCustomCommand, kKeluSignalNotSent, seq, "");
            return;
        }
        KELU_NOTICE(tag, "[KeluLiveRoomImpl::SendCustomCommand] seq %d, reqID %s", seq, requestID);
    });
    return seq;
}

bool KeluLiveRoomImpl::RespondJoinLiveReq(int seq, int result) {
    KELU_NOTICE(tag, "[KeluLiveRoomImpl::RespondJoinLiveReq] seq: %d, rsp: %d", seq, result);
    if (seq < 0) {
        return false;
    }
    DoInMainThread([=, this] {
        if (!AnswerRequest(seq, result)) {
            KELU_ERROR(tag, "[KeluLiveRoomImpl::RespondJoinLiveReq] %d ReqID NOT FOUND", seq);
        }
    });
    return true;
}

bool KeluLiveRoomImpl::RespondInviteJoinLiveReq(int seq, int result) {
    KELU_NOTICE(tag, "[KeluLiveRoomImpl::RespondInviteJoinLiveReq] seq: %d, result: %d", seq, result);
    if (seq < 0) {
        return false;
    }
    DoInMainThread([=, this] {
        if (!AnswerRequest(seq, result)) {
            KELU_ERROR(tag, "[KeluLiveRoomImpl::RespondInviteJoinLiveReq] NO REQ FOUND");
        }
    });
    return true;
}

bool KeluLiveRoomImpl::AnswerRequest(int seq, int result) {
    const auto request = incomingRequests_.find(seq);
    if (request == incomingRequests_.end()) {
        return false;
    }
    const auto sender = requestSenders_.find(request->second);
    if (sender == requestSenders_.end()) {
        KELU_ERROR(tag, "[KeluLiveRoomImpl::RespondInviteJoinLiveReq] NO REQ USER INFO");
    } else if (room_) {
        room_->JoinLiveResult(request->second.c_str(), sender->second.c_str(), result == agreedResult);
    }
    return true;
}

void KeluLiveRoomImpl::OnSendRequestJoinLive(int error, Text requestID, Text roomID) {
    KELU_NOTICE(tag, "[KeluLiveRoomImpl::OnSendRequestJoinLive], error: %d, reqID: %s, roomID: %s", error,
                requestID, roomID);
    Repost([=, this] { FailUnsentJoinLive(error, requestID); });
}

void KeluLiveRoomImpl::OnSendInviteJoinLive(int error, Text requestID, Text roomID) {
    KELU_NOTICE(tag, "[KeluLiveRoomImpl::OnSendInviteJoinLive], error: %d, reqID: %s, roomID: %s", error,
                requestID, roomID);
    Repost([=, this] { FailUnsentJoinLive(error, requestID); });
}

void KeluLiveRoomImpl::FailUnsentJoinLive(int error, Text requestID) {
    if (error == 0) {
        return;
    }
    const auto request = outgoingRequests_.extract(requestID);
    if (!request) {
        KELU_ERROR(tag, "[KeluLiveRoomImpl::OnSendRequestJoinLive], REQ NOT FOUND");
    } else if (const auto& [seq, invitee] = request.mapped(); invitee) {
        center_.publisher.Call(&ILivePublisherCallback::OnInviteJoinLiveResponse, kKeluSignalNotSent, "", "",
                               seq);
    } else {
        center_.player.Call(&ILivePlayerCallback::OnJoinLiveResponse, kKeluSignalNotSent, "", "", seq);
    }
}

void KeluLiveRoomImpl::OnSendJoinLiveResult(int error, Text requestID, Text) {
    KELU_NOTICE(tag, "[KeluLiveRoomImpl::OnSendInviteJoinLive], error: %d, reqID: %s", error, requestID);
    if (error != 0) {
        return;  // The app may answer again.
    }
    Repost([=, this] {
        const auto request = std::ranges::find_if(incomingRequests_,
                                                  [&](const auto& each) { return each.second == requestID; });
        if (request != incomingRequests_.end()) {
            incomingRequests_.erase(request);
        }
        requestSenders_.erase(requestID);
    });
}

void KeluLiveRoomImpl::OnSendEndJoinLive(int error, Text requestID, Text) {
    KELU_NOTICE(tag, "[KeluLiveRoomImpl::OnSendEndJoinLive], error: %d, reqID: %s", error, requestID);
}

void KeluLiveRoomImpl::OnSendCustomCommand(int error, Text requestID, Text roomID) {
    KELU_NOTICE(tag, "[KeluLiveRoomImpl::OnSendCustomCommand], error: %d, reqID: %s, room: %s", error,
                requestID, roomID);
    Repost([=, this] {
        if (const auto request = outgoingRequests_.extract(requestID)) {
            center_.room.Call(&IRoomCallback::OnCustomCommand, error, request.mapped().seq, roomID);
        } else {
            KELU_ERROR(tag, "[KeluLiveRoomImpl::OnSendCustomCommand], REQ NOT FOUND");
        }
    });
}

int KeluLiveRoomImpl::NoteIncomingRequest(Text requestID, Text senderID) {
    const int seq = GetLiveRoomSeq();
    requestSenders_[requestID] = senderID;
    incomingRequests_[seq] = requestID;
    return seq;
}

void KeluLiveRoomImpl::OnRecvRequestJoinLive(Text requestID, Text userID, Text userName, Text roomID) {
    KELU_NOTICE(tag,
                "[KeluLiveRoomImpl::OnRecvRequestJoinLive] reqID: %s, userID: %s, userName: %s, roomID: %s",
                requestID, userID, userName, roomID);
    Repost([=, this] {
        center_.publisher.Call(&ILivePublisherCallback::OnJoinLiveRequest,
                               NoteIncomingRequest(requestID, userID), userID, userName, roomID);
    });
}

void KeluLiveRoomImpl::OnRecvInviteJoinLive(Text requestID, Text userID, Text userName, Text roomID) {
    KELU_NOTICE(tag,
                "[KeluLiveRoomImpl::OnRecvInviteJoinLive] reqID: %s, userID: %s, userName: %s, roomID: %s",
                requestID, userID, userName, roomID);
    Repost([=, this] {
        center_.player.Call(&ILivePlayerCallback::OnInviteJoinLiveRequest,
                            NoteIncomingRequest(requestID, userID), userID, userName, roomID);
    });
}

void KeluLiveRoomImpl::OnRecvJoinLiveResult(Text requestID, Text userID, Text userName, bool agreed,
                                            Text roomID) {
    KELU_NOTICE(tag,
                "[KeluLiveRoomImpl::OnRecvJoinLiveResult] reqID: %s, userID: %s, userName: %s, roomID: %s",
                requestID, userID, userName, roomID);
    Repost([=, this] {
        const auto request = outgoingRequests_.find(requestID);
        if (request == outgoingRequests_.end() || request->second.invitee.value_or(userID) != userID) {
            KELU_ERROR(tag, "[KeluLiveRoomImpl::OnRecvJoinLiveResult], unexpected");
            return;
        }
        const int seq = outgoingRequests_.extract(request).mapped().seq;
        const int result = agreed ? agreedResult : declinedResult;
        // Whoever publishes is taken to have invited, and anybody else to have asked.
        if (publish_.step == PublishStep::idle) {
            center_.player.Call(&ILivePlayerCallback::OnJoinLiveResponse, result, userID, userName, seq);
        } else {
            center_.publisher.Call(&ILivePublisherCallback::OnInviteJoinLiveResponse, result, userID,
                                   userName, seq);
        }
    });
}

void KeluLiveRoomImpl::OnRecvEndJoinLive(Text requestID, Text userID, Text userName, Text roomID) {
    KELU_NOTICE(tag, "[KeluLiveRoomImpl::OnRecvEndJoinLive] reqID: %s, userID: %s, userName: %s, roomID: %s",
                requestID, userID, userName, roomID);
}

void KeluLiveRoomImpl::OnRecvCustomCommand(Text requestID, Text userID, Text userName, Text roomID,
                                           Text content) {
    KELU_NOTICE(tag, "[KeluLiveRoomImpl::OnRecvCustomCommand] reqID: %s, userID: %s", requestID, userID);
    Repost([=, this] {
        center_.room.Call(&IRoomCallback::OnRecvCustomCommand, userID, userName, content, roomID);
    });
}

}  // namespace KELU::LIVEROOM
