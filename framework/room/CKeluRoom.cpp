/*
 * Turns calls from any thread into jobs on the core's main task, where the session does the work.
 * A typical operation has two steps: on the caller's thread it checks the arguments, makes the id
 * or number that the caller needs back, and takes copies; the queued job then calls the session.
 * The boolean answer thus covers the checks and the queueing, not the outcome. In the other
 * direction, the session's login and leave callbacks put it into the core's room table and take it
 * out again.
 */
#include "framework/room/CKeluRoom.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "framework/room/KeluRoomImpl.h"
#include "framework/xplatform/common/Text.h"

namespace KELU::ROOM {
namespace {

using kelu::TextOrEmpty;
using std::string;

constexpr char tag[] = "RoomImpl";
constexpr char callbackTag[] = "DataCollector";
// Returned in place of a sequence number when a check or the queueing fails.
constexpr std::int32_t notQueued = -1;

/// Logs the refusal if `holds` is false.
bool require(bool holds, const char* refusal, kelu::LogLevel level = kelu::LogLevel::notice) {
    if (!holds) {
        KELU_LOG(level, tag, "%s", refusal);
    }
    // Handing the condition back lets callers chain checks with ||: the first that fails logs its
    // own refusal, and the later ones are not evaluated.
    return holds;
}

// Logs a null as an error, where require by default logs a notice. For a list, callers pass
// data(), so a default-constructed span is refused, while an empty one over a real array passes.
bool requireSet(const void* argument, const char* refusal) {
    return require(argument != nullptr, refusal, kelu::LogLevel::error);
}

// Copies the texts themselves, since the job runs later and the caller's pointers need not last
// that long. Order and duplicates stay: "a", null, "b", "a" gives "a", "b", "a". A list of nothing
// but nulls gives an empty one, and the operation is still queued.
std::vector<string> copyOf(IKeluRoom::UserIds userIds) {
    std::vector<string> copies;
    std::ranges::copy_if(userIds, std::back_inserter(copies), [](const char* id) { return id != nullptr; });
    return copies;
}

}  // namespace

// The session gets this object as its callback, so its login and leave reports arrive in
// OnLoginRoomShowResult and OnLeaveRoomShow.
CKeluRoom::CKeluRoom(KeluRoomImpl& core) : core_(core), session_(core.GetServices(), *this) {}

CKeluRoom::~CKeluRoom() {
    // Takes the session out of the room table while it still exists, since members are destroyed
    // only after this body. Without an entry in the table it does nothing.
    OnLeaveRoomShow();
}

bool CKeluRoom::Post(kelu::CScopeCall job) const {
    // A result of 0 means that the job was not queued. Any other value says only that it was
    // handed to the main task, so true is no promise that the session has acted yet.
    return runner_.AsyncRun(std::move(job), &core_.GetMainTask()) != 0;
}

// The caller takes an empty buffer for a request that was not sent, so one whose id it cannot be given is
// not sent either: its peer would answer a request that its sender was told had failed. A caller without a
// buffer asks for no id.
std::optional<string> CKeluRoom::MakeRequestId(const char* operation, std::span<char> buffer) {
    // Joins the user's id and a number from the core's counter, as in alice-12. The number is used
    // up even if the id is then refused.
    auto id = kelu::format("%s-%u", core_.GetSetting().GetUserID(), core_.NextRequestNumber());
    // Strictly less, because the terminating zero needs a byte too: alice-12 has 8 characters, so
    // a buffer of 9 takes it and one of 8 does not.
    if (id.size() < buffer.size()) {
        std::copy_n(id.c_str(), id.size() + 1, buffer.begin());
    } else if (!buffer.empty()) {
        KELU_ERROR(tag, "[API::%s] requestId of %u bytes does not fit %u, not sent", operation, id.size(),
                   buffer.size());
        return std::nullopt;
    }
    return id;
}

bool CKeluRoom::OnLoginRoomShowResult(const PushTicket& ticket, const string& roomId) {
    // Kept so that leaving removes the entry under the same id. The session enters the table
    // before the push login is asked for, and stays there if that answers false, until
    // OnLeaveRoomShow or the destructor takes it out.
    roomId_ = roomId;
    core_.AddRoom(roomId, session_);
    return core_.PushClientLogin(ticket, roomId);
}

void CKeluRoom::OnLeaveRoomShow() {
    // Clears roomId_ while reading it, so a second call, such as the destructor's after an
    // ordinary leave, finds nothing and leaves the table alone.
    if (const auto roomId = std::exchange(roomId_, std::nullopt)) {
        core_.RemoveRoom(*roomId, session_);
    }
}

bool CKeluRoom::SetCallback(IKeluRoomCallback* callback) {
    // Drawn at the call and not in the job, so it records the order of the calls. If a receiver is
    // queued with 5 and a null then takes 6 and is set at once, the job still arrives later with
    // 5, which marks it as the older request.
    const auto seq = KeluGetNextSeq();
    KELU_NOTICE(callbackTag, "[SetCallbackInner] %p, task seq: %u", callback, seq);
    // A null must be in force on return, so it cannot wait in the queue. Before the main task has
    // started, a receiver is set directly as well.
    if (callback == nullptr || !core_.GetMainTask().IsStarted()) {
        session_.GetCallbackCenter().Set(callback, seq);
        return true;
    }
    Post([this, callback, seq] {
        KELU_NOTICE(callbackTag, "[SetCallbackInner] %p", callback);
        session_.GetCallbackCenter().Set(callback, seq);
    });
    KELU_NOTICE(callbackTag, "[SetCallbackInner] %p, add task to mt", callback);
    return true;
}

void CKeluRoom::SetRoomConfig(bool audienceCreateRoom, bool userStateUpdate) {
    Post([=, this] {
        KELU_NOTICE(tag, "[SetRoomConfig] audienceCreateRoom %d, userStateUpdate %d", audienceCreateRoom,
                    userStateUpdate);
        session_.SetRoomConfig(audienceCreateRoom, userStateUpdate);
    });
}

bool CKeluRoom::LoginRoom(const char* userId, const char* userName, KeluRoomRole role, const char* roomId,
                          const char* roomName) {
    KELU_NOTICE(tag, "[API::LoginRoom] userID:%s userName:%s, roomID:%s", userId, userName, roomId);
    if (userId == nullptr || userName == nullptr || roomId == nullptr) {
        return false;
    }
    // Only the room's name may be null, so it alone goes through TextOrEmpty; the other texts
    // passed the check above, as a string must not be built from a null pointer.
    return Post([this, user = KeluUser{userId, userName}, role, roomId = string(roomId),
                 roomName = TextOrEmpty(roomName)] {
        KELU_NOTICE(tag, "[LoginRoom] userId %s, userName %s, role %d, roomId %s", user.userId, user.userName,
                    role, roomId);
        // Comes first, so the shared settings already name this user when the session's login
        // begins.
        core_.GetServices().setting.SetUser(user);
        session_.LoginRoom(role, roomId, roomName);
    });
}

bool CKeluRoom::LogoutRoom() {
    KELU_NOTICE(tag, "[API::LogoutRoom]");
    return Post([this] {
        KELU_NOTICE(tag, "[LogoutRoom]");
        session_.LogoutRoom();
    });
}

bool CKeluRoom::RequestJoinLive(std::span<char> requestId) {
    KELU_NOTICE(tag, "[API::RequestJoinLive]");
    // Made here and not in the job, because the caller needs the id in its buffer when the call
    // returns. The job gets a copy, so the session uses the very same id.
    const auto made = MakeRequestId("RequestJoinLive", requestId);
    if (!made) {
        return false;
    }
    return Post([this, id = *made] {
        KELU_NOTICE(tag, "[RequestJoinLive] requestId %s", id);
        session_.RequestJoinLive(id);
    });
}

// Answers a request that already has an id, so the caller supplies that id and no new one is made.
bool CKeluRoom::JoinLiveResult(const char* requestId, const char* toUserId, bool accepted) {
    if (!require(requestId != nullptr && toUserId != nullptr,
                 "[API::JoinLiveResult] requestId is NULL or toUserId is NULL")) {
        return false;
    }
    KELU_NOTICE(tag, "[API::JoinLiveResult] requestId %s, toUserId %s, result %d", requestId, toUserId,
                accepted);
    return Post([this, id = string(requestId), to = string(toUserId), accepted] {
        KELU_NOTICE(tag, "[JoinLiveResult] requestId %s, toUserId %s, result %d", id, to, accepted);
        session_.JoinLiveResult(id, to, accepted);
    });
}

bool CKeluRoom::InviteJoinLive(const char* toUserId, std::span<char> requestId) {
    if (!require(toUserId != nullptr, "[API::InviteJoinLive] toUserId is NULL")) {
        return false;
    }
    KELU_NOTICE(tag, "[API::InviteJoinLive] toUserId: %s", toUserId);
    const auto made = MakeRequestId("InviteJoinLive", requestId);
    if (!made) {
        return false;
    }
    return Post([this, to = string(toUserId), id = *made] {
        KELU_NOTICE(tag, "[InviteJoinLive] toUserId %s", to);
        // Receiver and id are both strings, so the compiler would not notice a swap. The receiver
        // comes first here and in EndJoinLive, but the id does in JoinLiveResult and
        // RespondRequestVideoTalk.
        session_.InviteJoinLive(to, id);
    });
}

bool CKeluRoom::EndJoinLive(const char* toUserId, std::span<char> requestId) {
    if (!require(toUserId != nullptr, "[API::EndJoinLive] toUserId is NULL")) {
        return false;
    }
    KELU_NOTICE(tag, "[API::EndJoinLive] toUserId: %s", toUserId);
    const auto made = MakeRequestId("EndJoinLive", requestId);
    if (!made) {
        return false;
    }
    return Post([this, to = string(toUserId), id = *made] {
        KELU_NOTICE(tag, "[EndJoinLive] toUserId %s", to);
        session_.EndJoinLive(to, id);
    });
}

bool CKeluRoom::RequestVideoTalk(UserIds userIds, const char* content, std::span<char> requestId) {
    if (!requireSet(content, "[API::RequestVideoTalk] content is NULL") ||
        !requireSet(userIds.data(), "[API::RequestVideoTalk] userIdList is NULL")) {
        return false;
    }
    KELU_NOTICE(tag, "[API::RequestVideoTalk content %s", content);
    const auto made = MakeRequestId("RequestVideoTalk", requestId);
    if (!made) {
        return false;
    }
    return Post([this, to = copyOf(userIds), content = string(content), id = *made] {
        KELU_NOTICE(tag, "[RequestVideoTalk] content %s, requestId %s", content, id);
        session_.RequestVideoTalk(to, content, id);
    });
}

bool CKeluRoom::CancelVideoTalk(const char* requestId, UserIds userIds) {
    if (!requireSet(requestId, "[API:: CancelVideoTalk] requestId is NULL") ||
        !requireSet(userIds.data(), "[API::CancelVideoTalk] userList is NULL")) {
        return false;
    }
    KELU_NOTICE(tag, "[API::CancelVideoTalk] requestId %s", requestId);
    return Post([this, to = copyOf(userIds), id = string(requestId)] {
        KELU_NOTICE(tag, "[CancelVideoTalk] requestId %s", id);
        // The session takes the receivers before the id, the reverse of this method's own order.
        session_.CancelVideoTalk(to, id);
    });
}

bool CKeluRoom::RespondVideoTalk(const char* requestId, const char* toUserId, bool accepted) {
    if (!requireSet(requestId, "[API::RespondVideoTalk] requestId is NULL") ||
        !requireSet(toUserId, "[API::RespondVideoTalk] userId is NULL")) {
        return false;
    }
    KELU_NOTICE(tag, "[API::RespondVideoTalk] requestId %s", requestId);
    return Post([this, id = string(requestId), to = string(toUserId), accepted] {
        KELU_NOTICE(tag, "[RespondVideoTalk] requestId %s", id);
        session_.RespondRequestVideoTalk(id, to, accepted);
    });
}

bool CKeluRoom::SendCustomCommand(UserIds userIds, const char* content, std::span<char> requestId) {
    if (!requireSet(content, "[API::SendCustomCommand] content is NULL") ||
        !requireSet(userIds.data(), "[API::SendCustomCommand] userIdList is NULL")) {
        return false;
    }
    KELU_NOTICE(tag, "[API::SendCumstomCommand] content: %s", content);
    // Follows the argument checks, so a call refused by them uses up no number and leaves the
    // caller's buffer untouched.
    const auto made = MakeRequestId("SendCustomCommand", requestId);
    if (!made) {
        return false;
    }
    return Post([this, to = copyOf(userIds), content = string(content), id = *made] {
        KELU_NOTICE(tag, "[SendCustomCommand] content %s", content);
        session_.SendCustomCommand(to, content, id);
    });
}

bool CKeluRoom::GetCurrentStreamList() {
    return Post([this] {
        KELU_NOTICE(tag, "[GetCurrentStreamList]");
        session_.GetCurrentStreamList();
    });
}

std::int32_t CKeluRoom::UpdateStreamInfo(KeluStreamUpdateType type, const char* streamId,
                                         const char* extraInfo) {
    // An enum variable can hold a value that is none of its named ones, for instance after a cast
    // from a number, so the type is compared with the two kinds accepted here.
    const bool isKnown = type == KeluStreamUpdateType::added || type == KeluStreamUpdateType::deleted;
    if (!require(streamId != nullptr, "[API::UpdateStreamInfo] streamId is NULL") ||
        !require(isKnown, "[API::UpdateStreamInfo] type is not matched")) {
        return notQueued;
    }
    KELU_NOTICE(tag, "[API::UpdateStreamInfo] streamId %s, type %d", streamId, type);
    // Drawn before queueing, so that the job and the caller hold the same number. Request ids use
    // this counter too, so the numbers a caller sees may have gaps: after the id alice-12, the
    // next update may get 13.
    const auto seq = core_.NextRequestNumber();
    const bool isQueued =
        Post([this, type, streamId = string(streamId), extraInfo = TextOrEmpty(extraInfo), seq] {
            KELU_NOTICE(tag, "[UpdateStreamInfo] streamId %s, type %d", streamId, type);
            session_.UpdateStreamInfo(type, streamId, extraInfo, seq);
        });
    return isQueued ? static_cast<std::int32_t>(seq) : notQueued;
}

std::int32_t CKeluRoom::UpdateStreamExtraInfo(const char* streamId, const char* extraInfo) {
    if (!require(streamId != nullptr, "[API::UpdateStreamExtraInfo] streamId is NULL")) {
        return notQueued;
    }
    KELU_NOTICE(tag, "[API::UpdateStreamExtraInfo] streamId %s, extraInfo %s", streamId, extraInfo);
    const auto seq = core_.NextRequestNumber();
    const bool isQueued = Post([this, streamId = string(streamId), extraInfo = TextOrEmpty(extraInfo), seq] {
        KELU_NOTICE(tag, "[UpdateStreamExtraInfo] streamId %s, extraInfo %s", streamId, extraInfo);
        session_.UpdateStreamExtraInfo(streamId, extraInfo, seq);
    });
    return isQueued ? static_cast<std::int32_t>(seq) : notQueued;
}

bool CKeluRoom::GetUserList() {
    KELU_NOTICE(tag, "[API::GetUserList]");
    return Post([this] {
        KELU_NOTICE(tag, "[GetUserList]");
        session_.GetServerUserList();
    });
}

bool CKeluRoom::GetLatestUserList() {
    KELU_NOTICE(tag, "[API::GetLatestUserList]");
    return Post([this] {
        KELU_NOTICE(tag, "[GetLatestUserList");
        session_.GetServerLatestUserList();
    });
}

std::uint32_t CKeluRoom::GetOnlineUserCount() {
    return 1;
}

bool CKeluRoom::SendRoomMessage(std::int32_t sendSeq, KeluMessageType type, KeluMessageCategory category,
                                KeluMessagePriority priority, const char* content) {
    if (!require(content != nullptr, "[SendRoomMessage] content is empty") ||
        !require(std::strlen(content) <= maxTextBytes, "[SendRoomMessage] content is too large")) {
        return false;
    }
    KELU_NOTICE(tag, "[API::SendRoomMessage] content %s", content);
    // The default capture copies the numbers and enums. The content is captured by name because =
    // would copy only its pointer, which may no longer be valid when the job runs.
    return Post([=, this, content = string(content)] {
        KELU_NOTICE(tag, "[SendRoomMessage] type %d, category %d, priority %d, content %s", type, category,
                    priority, content);
        // The caller's number is passed on unchanged and none is drawn from the core's counter, so
        // telling messages apart by it is up to the caller.
        session_.SendRoomMessage(type, category, priority, content, sendSeq);
    });
}

bool CKeluRoom::CreateConversation(std::int32_t sendSeq, const char* name,
                                   std::span<const KeluUser> members) {
    // Tested before the user is added below, so the caller has to name at least one member; a list
    // with only the user passes.
    if (!require(!members.empty(), "[API::CreateConversation] member is empty")) {
        return false;
    }
    KELU_NOTICE(tag, "[API::CreateConversation] name %s", name);
    std::vector<KeluUser> users(members.begin(), members.end());
    // Compares ids alone, so an entry with the user's id but another name counts as present. If
    // alice names bob and carol, the list becomes bob, carol, alice; if it already has alice, it
    // stays as it is. Other duplicates are kept.
    if (const auto self = core_.GetSetting().GetUser();
        std::ranges::count(users, self.userId, &KeluUser::userId) == 0) {
        users.push_back(self);
    }
    return Post([this, sendSeq, name = TextOrEmpty(name), users = std::move(users)] {
        KELU_NOTICE(tag, "[CreateConversation] name %s", name);
        session_.SendCreateConversation(name, users, sendSeq);
    });
}

bool CKeluRoom::GetConversationInfo(const char* conversationId) {
    if (!require(conversationId != nullptr, "[API::GetConversationInfo] conversationId is empty")) {
        return false;
    }
    KELU_NOTICE(tag, "[API::GetConversationInfo] %s", conversationId);
    return Post([this, id = string(conversationId)] {
        KELU_NOTICE(tag, "[GetConversationInfo] %s", id);
        session_.GetConversationInfo(id);
    });
}

bool CKeluRoom::SendConversationMessage(std::int32_t sendSeq, const char* conversationId,
                                        KeluMessageType type, const char* content) {
    // Both texts are checked before the log line prints them and before strings are built from
    // them for the job.
    if (!require(conversationId != nullptr, "[API::SendConversationMessage] conversationId is empty") ||
        !require(content != nullptr, "[API::SendConversationMessage] content is empty")) {
        return false;
    }
    KELU_NOTICE(tag, "[API::SendConversationMessage] %s, content %s", conversationId, content);
    return Post([this, sendSeq, id = string(conversationId), type, content = string(content)] {
        KELU_NOTICE(tag, "[SendConversationMessage] %s, content %s", id, content);
        session_.SendConversationMessage(id, type, content, sendSeq);
    });
}

}  // namespace KELU::ROOM
