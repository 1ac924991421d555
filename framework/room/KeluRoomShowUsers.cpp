// The users of the room. The session keeps no list of them: it hands on what it fetches and what is pushed.
#include <algorithm>
#include <utility>

#include "framework/room/KeluRoomShow.h"

namespace KELU::ROOM {

void KeluRoomShow::GetServerUserList() {
    m_userListRequested = true;
    if (!CheckLoggedIn("GetServerStreamList")) {
        return;
    }
    if (std::exchange(m_isQueryingUsers, true)) {
        KELU_ERROR(tag, "[GetServerStreamList] is querying");
        return;
    }
    KELU_NOTICE(tag, "[GetServerStreamList]");
    m_userPageList.clear();
    m_pendingUserUpdates.clear();
    GetServerUserListWithPage(0, m_roomInfo.userStateUpdate);
}

void KeluRoomShow::GetServerLatestUserList() {
    m_userListRequested = true;
    if (!CheckLoggedIn("GetServerLatestUserList")) {
        return;
    }
    if (std::exchange(m_isQueryingUsers, true)) {
        KELU_NOTICE(tag, "[GetServerLatestUserList] is querying");
        return;
    }
    KELU_NOTICE(tag, "[GetServerLatestUserList]");
    m_userPageList.clear();
    GetServerUserListWithPage(0, !m_roomInfo.userStateUpdate);
}

void KeluRoomShow::GetServerUserListWithPage(std::uint32_t startIndex, bool timeAscend) {
    KELU_NOTICE(tag, "GetServerUserListWithPage] page %d", startIndex);
    m_client.GetCurrentUserList(startIndex, timeAscend);
}

void KeluRoomShow::OnGetCurrentUserList(Error error, const UserPage& page, const std::string& roomId) {
    m_isQueryingUsers = false;
    if (!CheckSafeCallback(roomId)) {
        return;
    }
    if (error != 0) {
        KELU_NOTICE(tag, "[OnGetCurrentUserList] errorCode %d", error);
        return;
    }
    KELU_NOTICE(tag, "[OnGetCurrentUserList] vecUserList %d, before %d current %d, server %d userSeq %d",
                page.users.size(), page.startIndex, page.lastIndex, page.serverIndex, page.userSeq);
    const auto ownUserId = m_services.setting.GetUserID();
    for (const UserUpdateInfo& user : page.users) {
        if (user.userId == ownUserId) {
            KELU_WARNING(tag, "[OnGetCurrentUserList] is self userId");
        } else {
            m_userPageList.push_back(user);
        }
    }
    if (!m_roomInfo.userStateUpdate) {
        if (!m_userPageList.empty()) {
            ReportUsers(std::exchange(m_userPageList, {}), roomId, KeluUserUpdateType::increase);
        }
        return;
    }
    if (page.startIndex == 0) {
        m_userSeq = page.userSeq;
    }
    if (page.startIndex <= page.lastIndex && page.lastIndex < page.serverIndex) {
        m_isQueryingUsers = true;
        return GetServerUserListWithPage(page.lastIndex + 1, true);
    }
    UpdateServerStreamList();
    ReportUsers(std::exchange(m_userPageList, {}), roomId, KeluUserUpdateType::total);
}

// Merges the pushed changes into the fetched users; despite its name it touches no stream.
void KeluRoomShow::UpdateServerStreamList() {
    for (const UserUpdateInfo& update : std::exchange(m_pendingUserUpdates, {})) {
        const auto listed = std::ranges::find(m_userPageList, update.userId, &UserUpdateInfo::userId);
        if (update.updateFlag == KeluUserUpdateFlag::joined && listed == m_userPageList.end()) {
            m_userPageList.push_back(update);
        } else if (update.updateFlag == KeluUserUpdateFlag::left && listed != m_userPageList.end()) {
            m_userPageList.erase(listed);
        }
    }
}

void KeluRoomShow::OnRecvUserInfoUpdateMsg(const std::vector<UserUpdateInfo>& users,
                                           const std::string& roomId, std::int32_t serverSeq) {
    if (!CheckSafeCallback(roomId)) {
        return;
    }
    KELU_NOTICE(tag, "[OnRecvUserInfoUpdateMsg] userInfo %d, userSeq %d, m_userSeq %d", users.size(),
                serverSeq, m_userSeq);
    if (m_roomInfo.userStateUpdate) {
        if (!Follows(m_userSeq, users.size(), serverSeq)) {
            KELU_ERROR(tag, "[OnRecvUserInfoUpdateMsg] seq is not same, current is %d, server is %d",
                       m_userSeq, serverSeq);
            return GetServerUserList();
        }
        m_userSeq = serverSeq;
        if (m_isQueryingUsers) {
            KELU_NOTICE(tag, "[OnRecvUserInfoUpdateMsg] get push while querying");
            m_pendingUserUpdates.insert(m_pendingUserUpdates.end(), users.begin(), users.end());
            return;
        }
    }
    if (!users.empty()) {
        ReportUsers(users, roomId,
                    m_roomInfo.userStateUpdate ? KeluUserUpdateType::increase : KeluUserUpdateType::total);
    }
}

void KeluRoomShow::ReportUsers(const std::vector<UserUpdateInfo>& users, const std::string& roomId,
                               KeluUserUpdateType type) {
    m_callbackCenter.Call(&Receiver::OnUserUpdate, ConvertUserInfoToArray(users), roomId, type);
}

}  // namespace KELU::ROOM
