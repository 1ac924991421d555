// Turns the JSON bodies that the server pushes into calls on the room that they name. Runs on the caller's
// thread.
#pragma once

#include <functional>
#include <string>

#include "framework/room/RoomRecords.h"

namespace KELU::ROOM {

enum class KeluPushSubCmd : std::uint32_t {
    userInfo = 10001,
    kickout = 10002,
    requestJoin = 11001,
    joinResult = 11002,
    inviteJoin = 11003,
    endJoin = 11004,
    customCommand = 11005,
    streamAdded = 12001,
    streamDeleted = 12002,
    streamUpdated = 12003,
    roomMessage = 13001,
    conversationMessage = 13105,
};

class IKeluPushMessageCallback {
public:
    virtual void OnRecvUserInfoUpdateMsg(const std::vector<UserUpdateInfo>& users, const std::string& roomId,
                                         std::int32_t serverSeq) = 0;
    virtual void OnRecvKickoutMsg(const std::string& userId) = 0;
    virtual void OnRecvRequestJoinMsg(const SignalInfo& signal) = 0;
    virtual void OnRecvJoinLiveResultMsg(const SignalInfo& signal, bool accepted) = 0;
    virtual void OnRecvInviteJoinMsg(const SignalInfo& signal) = 0;
    virtual void OnRecvEndJoinLiveMsg(const SignalInfo& signal) = 0;
    virtual void OnRecvCustomCommandMsg(const SignalInfo& signal, const std::string& content) = 0;
    virtual void OnRecvStreamAddedMsg(const StreamList& change, const std::string& roomId) = 0;
    virtual void OnRecvStreamDeletedMsg(const StreamList& change, const std::string& roomId) = 0;
    virtual void OnRecvStreamUpdateMsg(const StreamList& change, const std::string& roomId) = 0;
    virtual void OnRecvRoomMsg(const MessagePage& page, const std::string& roomId) = 0;
    virtual void OnRecvConversationMsg(const ConverMessageInfo& message, const std::string& roomId,
                                       const std::string& conversationId) = 0;

protected:
    ~IKeluPushMessageCallback() = default;
};

/// The receiver for a room, or null. `operation` names the call that it is about to get.
using FindPushReceiver =
    std::function<IKeluPushMessageCallback*(const char* operation, const std::string& roomId)>;

/// Drops an unknown sub-command, a body that is no JSON, and a signal that is meant for another user.
void HandlePushMessage(std::uint32_t subCmd, const std::string& message, const std::string& ownUserId,
                       const FindPushReceiver& findReceiver);

}  // namespace KELU::ROOM
