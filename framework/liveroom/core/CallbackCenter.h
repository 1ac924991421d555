// The live-room layer's receivers, one of each kind. Any thread.
//
// Reports that leave a line in the log have a method here; all others call their slot.
#pragma once

#include "framework/liveroom/core/Callbacks.h"
#include "framework/xplatform/common/CallbackSlot.h"

namespace KELU::LIVEROOM {

class CallbackCenter {
public:
    void OnLoginRoom(int error, Text roomID, Streams streams) const;
    void OnLogoutRoom(int error, Text roomID) const;
    void OnKickOut(int reason, Text roomID) const;
    void OnDisconnect(int error, Text roomID) const;
    void OnStreamUpdated(ROOM::KeluStreamUpdateType type, Streams streams, Text roomID) const;
    void OnStreamExtraInfoUpdated(Streams streams, Text roomID) const;
    void OnUserUpdate(UserUpdates users, ROOM::KeluUserUpdateType type) const;
    void OnLoginChatRoom(int error) const;

    kelu::CallbackSlot<IRoomCallback> room{tag};
    kelu::CallbackSlot<ILivePlayerCallback> player{tag};
    kelu::CallbackSlot<ILivePublisherCallback> publisher{tag};
    kelu::CallbackSlot<IIMCallback> im{tag};
    kelu::CallbackSlot<IKeluVideoRenderCallback> render{tag};
    kelu::CallbackSlot<IChatRoomCallback> chatRoom{tag};

private:
    static constexpr char tag[] = "unnamed";
};

}  // namespace KELU::LIVEROOM
