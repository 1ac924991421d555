// The current room. A login has two halves, the room's and the AV channel's; only the first is reported.
#include "framework/liveroom/core/KeluLiveRoomImpl.h"

namespace KELU::LIVEROOM {

void KeluLiveRoomImpl::SetRoomConfig(bool audienceCreateRoom, bool userStateUpdate) {
    DoInMainThread([=, this] {
        KELU_NOTICE(tag, "[KeluLiveRoomImpl::SetRoomConfig]");
        if (room_) {
            room_->SetRoomConfig(audienceCreateRoom, userStateUpdate);
        }
        // Kept even without a room, because OnLoginRoom reads it to decide whether to fetch the
        // user list.
        userStateUpdate_ = userStateUpdate;
    });
}

// False means only that the user ID or name is missing. Once the job is posted the result is true,
// and a refusal by the room arrives through OnLoginRoom with kKeluRequestRefused.
bool KeluLiveRoomImpl::LoginRoom(Text roomID, ROOM::KeluRoomRole role, Text roomName) {
    KELU_NOTICE(tag, "[KeluLiveRoomImpl::LoginRoom] room: %s, role: %d", roomID, role);
    const ROOM::KeluUser user = GetUser();
    if (user.userId.empty() || user.userName.empty()) {
        KELU_ERROR(tag, "[KeluLiveRoomImpl::LoginRoom] NO USER INFO");
        return false;
    }
    DoInMainThread([=, this] {
        // Both pointers borrow from the copy of the user held by the job, and stay valid until it
        // ends.
        const char* const userID = user.userId.c_str();
        const char* const userName = user.userName.c_str();
        if (!room_ || !room_->LoginRoom(userID, userName, role, roomID.c_str(), roomName.c_str())) {
            center_.OnLoginRoom(kKeluRequestRefused, roomID, {});
            return;
        }
        // Reached only after the room has taken the request, so a refused login leaves the AV
        // channel untouched.
        AV::LoginChannel(userID, userName, roomID.c_str(), static_cast<int>(netType_.load()));
        loginState_ = LoginState::loggingIn;
        roomID_ = roomID;
    });
    return true;
}

void KeluLiveRoomImpl::LogoutRoom() {
    // Done right away on the calling thread, so that play jobs still waiting find their plays
    // gone. The rest follows in the main thread.
    ReleasePlayChannels();
    DoInMainThread([this] {
        ResetAllStates();
        AV::LogoutChannel();
        if (room_) {
            room_->LogoutRoom();
        }
    });
}

void KeluLiveRoomImpl::ResetAllStates() {
    publish_.Reset();
    roomID_.clear();
    loginState_ = LoginState::none;
    KELU_NOTICE(tag, "[KeluLiveRoomImpl::ResetAllStates]");
}

void KeluLiveRoomImpl::OnLoginRoom(int error, Text roomID, Streams streams) {
    Repost([=, this] {
        // An answer that arrives after a logout, or for a room since replaced by another login, is
        // dropped here.
        if (loginState_ != LoginState::loggingIn || roomID != roomID_) {
            KELU_WARNING(tag, "[KeluLiveRoomImpl::OnLoginRoom] NOT WAITING THIS CALLBACK");
            return;
        }
        loginState_ = error == 0 ? LoginState::loggedIn : LoginState::none;
        if (userStateUpdate_) {
            room_->GetUserList();
        }
        center_.OnLoginRoom(error, roomID, streams);
    });
}

void KeluLiveRoomImpl::OnLogoutRoom(int error, Text roomID) {
    // Passed on without comparing rooms, since LogoutRoom has already cleared roomID_ by then.
    Repost([=, this] { center_.OnLogoutRoom(error, roomID); });
}

void KeluLiveRoomImpl::OnKickOut(Text roomID) {
    LoseRoom(roomID, &CallbackCenter::OnKickOut);
}

void KeluLiveRoomImpl::OnConnectState(ROOM::KeluConnectState state, int error, Text roomID) {
    // Temporary states are ignored, and so is a disconnect that merely says there was no login to
    // lose.
    if (state == ROOM::KeluConnectState::disconnected && error != ROOM::notLoggedInError) {
        LoseRoom(roomID, &CallbackCenter::OnDisconnect);
    }
}

// Clearing the state makes the loss a single event: if a kick-out is followed by a disconnect, the
// second finds LoginState::none and is not reported. A loss during login counts too, and a later
// login answer is then dropped.
void KeluLiveRoomImpl::LoseRoom(Text roomID, void (CallbackCenter::*report)(int, Text) const) {
    Repost([=, this] {
        if (loginState_ != LoginState::none && roomID == roomID_) {
            loginState_ = LoginState::none;
            roomID_.clear();
            (center_.*report)(kKeluRoomLost, roomID);
        }
    });
}

void KeluLiveRoomImpl::OnRecvStreamUpdated(ROOM::KeluStreamUpdateType type, Streams streams, Text roomID) {
    KELU_NOTICE(tag, "[KeluLiveRoomImpl::OnRecvStreamUpdated] type: %d, count: %u, room: %s", type,
                streams.size(), roomID);
    center_.OnStreamUpdated(type, streams, roomID);
}

void KeluLiveRoomImpl::OnRecvStreamInfoUpdated(Streams streams, Text roomID) {
    KELU_NOTICE(tag, "[KeluLiveRoomImpl::OnRecvStreamInfoUpdated] count: %u, room: %s", streams.size(),
                roomID);
    center_.OnStreamExtraInfoUpdated(streams, roomID);
}

}  // namespace KELU::LIVEROOM
