/*
 * Writes a log line for selected live-room reports and hands each to the receiver in the matching
 * slot. Apart from the chat-room login, the line is written before the slot is called, so it does
 * not depend on a receiver. User updates go to `im`, the other reports about the live room to
 * `room`. Strings and vectors travel on by reference, so a receiver that needs them after the call
 * has to copy them.
 */
#include "framework/liveroom/core/CallbackCenter.h"

namespace KELU::LIVEROOM {

void CallbackCenter::OnLoginRoom(int error, Text roomID, Streams streams) const {
    KELU_NOTICE(tag, "[CallbackCenter::OnLoginRoom] error: %d, room: %s, stream count: %u", error, roomID,
                streams.size());
    room.Call(&IRoomCallback::OnLoginRoom, error, roomID, streams);
}

void CallbackCenter::OnLogoutRoom(int error, Text roomID) const {
    KELU_NOTICE(tag, "[CallbackCenter::OnLogoutRoom] error: %d, room: %s", error, roomID);
    room.Call(&IRoomCallback::OnLogoutRoom, error, roomID);
}

void CallbackCenter::OnKickOut(int reason, Text roomID) const {
    KELU_NOTICE(tag, "[CallbackCenter::OnKickOut] reason: %d, room: %s", reason, roomID);
    room.Call(&IRoomCallback::OnKickOut, reason, roomID);
}

void CallbackCenter::OnDisconnect(int error, Text roomID) const {
    KELU_NOTICE(tag, "[CallbackCenter::OnDisconnect] error: %d, room: %s", error, roomID);
    room.Call(&IRoomCallback::OnDisconnect, error, roomID);
}

void CallbackCenter::OnStreamUpdated(ROOM::KeluStreamUpdateType type, Streams streams, Text roomID) const {
    KELU_NOTICE(tag, "[CallbackCenter::OnStreamUpdated] type: %d, stream count: %u", type, streams.size());
    room.Call(&IRoomCallback::OnStreamUpdated, type, streams, roomID);
}

void CallbackCenter::OnStreamExtraInfoUpdated(Streams streams, Text roomID) const {
    KELU_NOTICE(tag, "[CallbackCenter::OnStreamExtraInfoUpdated] stream count: %u", streams.size());
    room.Call(&IRoomCallback::OnStreamExtraInfoUpdated, streams, roomID);
}

void CallbackCenter::OnUserUpdate(UserUpdates users, ROOM::KeluUserUpdateType type) const {
    KELU_NOTICE(tag, "[CallbackCenter::OnUserUpdate] type: %d, count: %u", type, users.size());
    im.Call(&IIMCallback::OnUserUpdate, users, type);
}

void CallbackCenter::OnLoginChatRoom(int error) const {
    // A lambda in place of a member pointer gives access to the receiver itself, whose address
    // goes into the log just before it is told.
    chatRoom.Call([&](IChatRoomCallback& receiver) {
        KELU_NOTICE(tag, "[CallbackCenter::OnLoginChatRoom] %p", &receiver);
        receiver.OnLoginChatRoom(error);
    });
}

}  // namespace KELU::LIVEROOM
