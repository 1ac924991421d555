// The stream list, kept in step with the service by a sequence number.
#include <algorithm>
#include <unordered_map>

#include "framework/room/KeluRoomShow.h"

namespace KELU::ROOM {
namespace {

struct StreamDifferences {
    std::vector<StreamInfo> added;
    std::vector<StreamInfo> deleted;
    std::vector<StreamInfo> updated;
};

StreamDifferences CompareStreamList(const RoomStreamList& before, const std::vector<StreamInfo>& after) {
    std::unordered_map<std::string_view, const StreamInfo*> firstAfter;
    for (const StreamInfo& stream : after) {
        firstAfter.try_emplace(stream.streamId, &stream);
    }
    StreamDifferences differences;
    std::ranges::copy_if(after, std::back_inserter(differences.added),
                         [&](const StreamInfo& stream) { return !before.Contains(stream.streamId); });
    for (const StreamInfo& stream : before.Streams()) {
        if (const auto now = firstAfter.find(stream.streamId); now == firstAfter.end()) {
            differences.deleted.push_back(stream);
        } else if (now->second->extraInfo != stream.extraInfo) {
            differences.updated.push_back(*now->second);
        }
    }
    return differences;
}

}  // namespace

void KeluRoomShow::GetCurrentStreamList() {
    if (CheckLoggedIn("GetCurrentStreamList")) {
        KELU_NOTICE(tag, "[KeluRoomShow::GetCurrentStreamList]");
        m_callbackCenter.Call(&Receiver::OnGetCurrentStreamList, 0,
                              ConvertStreamInfoToArray(m_streamList.Streams()), m_roomInfo.roomId);
    }
}

// A publish waits for the outcome of its announcement, so a refusal is reported too.
void KeluRoomShow::UpdateStreamInfo(KeluStreamUpdateType type, const std::string& streamId,
                                    const std::string& extraInfo, std::uint32_t sendSeq) {
    KELU_NOTICE(tag, "[KeluRoomShow::UpdateStreamInfo] streamId %s", streamId);
    if (!CheckLoggedIn("UpdateStreamInfo")) {
        m_callbackCenter.Call(&Receiver::OnSendStreamUpdateInfo, notLoggedInError, m_roomInfo.roomId,
                              sendSeq);
    } else if (!streamId.empty()) {
        m_client.SendStreamUpdateInfo(type, streamId, extraInfo, sendSeq);
    }
}

void KeluRoomShow::UpdateStreamExtraInfo(const std::string& streamId, const std::string& extraInfo,
                                         std::uint32_t sendSeq) {
    KELU_NOTICE(tag, "[KeluRoomShow::UpdateStreamExtraInfo] streamId %s", streamId);
    if (!CheckLoggedIn("UpdateStreamExtraInfo")) {
        m_callbackCenter.Call(&Receiver::OnSendStreamExtraInfo, notLoggedInError, m_roomInfo.roomId, sendSeq);
    } else if (!streamId.empty()) {
        m_client.SendStreamExtraInfo(streamId, extraInfo, sendSeq);
    }
}

// The room, and the publish that waits for this outcome, outlast a login after a network change.
void KeluRoomShow::OnSendStreamUpdateInfo(Error error, const std::string& roomId, std::uint32_t sendSeq) {
    if ((m_isRelogin && roomId == m_roomInfo.roomId) || CheckSafeCallback(roomId)) {
        CountAnnouncement("OnSendStreamUpdateInfo", error);
        m_callbackCenter.Call(&Receiver::OnSendStreamUpdateInfo, error, roomId, sendSeq);
    }
}

void KeluRoomShow::OnSendStreamExtraInfo(Error error, const std::string& roomId, std::uint32_t sendSeq) {
    if (CheckSafeCallback()) {
        CountAnnouncement("OnSendStreamExtraInfo", error);
        m_callbackCenter.Call(&Receiver::OnSendStreamExtraInfo, error, roomId, sendSeq);
    }
}

// The service does not push a change to the user who made it.
void KeluRoomShow::CountAnnouncement(const char* operation, Error error) {
    KELU_NOTICE(tag, "[%s] errorCode %d", operation, error);
    if (error == 0) {
        ++m_streamSeq;
        KELU_NOTICE(tag, "[%s] current streamSeq: %d", operation, m_streamSeq);
    }
}

void KeluRoomShow::GetServerStreamList() {
    if (!CheckLoggedIn("GetServerStreamList")) {
        return;
    }
    if (m_isQueryingStreams) {
        KELU_ERROR(tag, "[GetServerStreamList] is querying");
        return;
    }
    KELU_NOTICE(tag, "[KeluRoomShow::GetServerStreamList]");
    m_isQueryingStreams = true;
    m_client.GetCurrentStreamList();
}

void KeluRoomShow::OnGetCurrentStreamList(Error error, const StreamList& list, const std::string& roomId) {
    m_isQueryingStreams = false;
    if (!CheckSafeCallback(roomId)) {
        return;
    }
    if (error != 0) {
        KELU_ERROR(tag, "[OnGetCurrentStreamList] errorCode %d", error);
        return;
    }
    KELU_NOTICE(tag, "[OnGetCurrentStreamList] vecStreamList %d, seq %d, m_streamSeq %d", list.streams.size(),
                list.seq, m_streamSeq);
    m_streamSeq = list.seq;
    StreamUpdateCallback(list.streams);
}

std::optional<StreamInfo> KeluRoomShow::TakeOwnStream(std::vector<StreamInfo>& streams) const {
    const auto own = std::ranges::find(streams, m_services.setting.GetUserID(), &StreamInfo::userId);
    if (own == streams.end()) {
        return std::nullopt;
    }
    StreamInfo stream = std::move(*own);
    streams.erase(own);
    return stream;
}

// Takes over the service's whole list, and reports how it differs.
void KeluRoomShow::StreamUpdateCallback(std::vector<StreamInfo> streams) {
    TakeOwnStream(streams);
    ReportDropped("StreamUpdateCallback", m_streamList.CutToBound(streams));
    const auto [added, deleted, updated] = CompareStreamList(m_streamList, streams);
    m_streamList.Assign(std::move(streams));
    KELU_NOTICE(tag, "[StreamUpdateCallback] addStreams %d, deletedStreams %d, updateStreamd %d",
                added.size(), deleted.size(), updated.size());
    ReportStreams(KeluStreamUpdateType::added, added);
    ReportStreams(KeluStreamUpdateType::deleted, deleted);
    if (!updated.empty()) {
        m_callbackCenter.Call(&Receiver::OnRecvStreamInfoUpdated, ConvertStreamInfoToArray(updated),
                              m_roomInfo.roomId);
    }
}

void KeluRoomShow::TakeOverStreams(const char* operation, std::vector<StreamInfo> streams) {
    ReportDropped(operation, m_streamList.Assign(std::move(streams)));
}

// The streams beyond the bound are never reported; one line tells of them all.
void KeluRoomShow::ReportDropped(const char* operation, std::size_t dropped) const {
    if (dropped > 0) {
        KELU_ERROR(tag, "[%s] a room holds %u streams at most, dropped %u", operation,
                   RoomStreamList::maxStreams, dropped);
    }
}

void KeluRoomShow::ReportStreams(KeluStreamUpdateType type, const std::vector<StreamInfo>& streams) {
    if (!streams.empty()) {
        m_callbackCenter.Call(&Receiver::OnRecvStreamUpdated, type, ConvertStreamInfoToArray(streams),
                              m_roomInfo.roomId);
    }
}

// After a gap in the sequence the whole list is fetched instead.
bool KeluRoomShow::AdmitStreamChange(const char* operation, const StreamList& change,
                                     const std::string& roomId) {
    if (!CheckSafeCallback(roomId)) {
        return false;
    }
    KELU_NOTICE(tag, "[%s] current %d, server %d, streamInfoSize %d", operation, m_streamSeq, change.seq,
                change.streams.size());
    if (!Follows(m_streamSeq, change.streams.size(), change.seq)) {
        KELU_ERROR(tag, "[%s] seq is not same, current is %d, server is %d", operation, m_streamSeq,
                   change.seq);
        GetServerStreamList();
        return false;
    }
    return true;
}

void KeluRoomShow::OnRecvStreamAddedMsg(const StreamList& change, const std::string& roomId) {
    if (!AdmitStreamChange("OnRecvStreamAddedMsg", change, roomId)) {
        return;
    }
    m_streamSeq = change.seq;
    std::vector<StreamInfo> added;
    std::size_t dropped = 0;
    for (const StreamInfo& stream : change.streams) {
        if (m_streamList.Contains(stream.streamId)) {
            continue;
        }
        if (m_streamList.IsFull()) {
            ++dropped;
        } else {
            m_streamList.Append(stream);
            added.push_back(stream);
        }
    }
    ReportDropped("OnRecvStreamAddedMsg", dropped);
    KELU_NOTICE(tag, "[OnRecvStreamAddedMsg] roomID %s, AddedSize %d", roomId, added.size());
    ReportStreams(KeluStreamUpdateType::added, added);
}

void KeluRoomShow::OnRecvStreamDeletedMsg(const StreamList& change, const std::string& roomId) {
    if (!AdmitStreamChange("OnRecvStreamDeletedMsg", change, roomId)) {
        return;
    }
    m_streamSeq = change.seq;
    const auto removed = m_streamList.Erase(change.streams);
    KELU_NOTICE(tag, "[OnRecvStreamDeletedMsg] roomID %s, deletedSize %d", roomId, removed);
    if (removed > 0) {
        ReportStreams(KeluStreamUpdateType::deleted, change.streams);
    }
}

// The sequence number stays behind, so the next heartbeat fetches the list.
void KeluRoomShow::OnRecvStreamUpdateMsg(const StreamList& change, const std::string& roomId) {
    if (!AdmitStreamChange("OnRecvStreamUpdateMsg", change, roomId)) {
        return;
    }
    bool anyFound = false;
    for (const StreamInfo& stream : change.streams) {
        if (StreamInfo* listed = m_streamList.Find(stream.streamId)) {
            listed->extraInfo = stream.extraInfo;
            anyFound = true;
        }
    }
    KELU_NOTICE(tag, "[OnRecvStreamUpdateMsg] roomID %s, info size %d", roomId, change.streams.size());
    if (anyFound) {
        m_callbackCenter.Call(&Receiver::OnRecvStreamInfoUpdated, ConvertStreamInfoToArray(change.streams),
                              roomId);
    }
}

}  // namespace KELU::ROOM
