#include "framework/room/RoomStreamList.h"

#include <unordered_set>

namespace KELU::ROOM {

std::size_t RoomStreamList::CutToBound(std::vector<StreamInfo>& streams) {
    if (streams.size() <= maxStreams) {
        return 0;
    }
    const std::size_t dropped = streams.size() - maxStreams;
    streams.resize(maxStreams);
    return dropped;
}

StreamInfo* RoomStreamList::Find(std::string_view streamId) {
    const auto found = m_index.find(streamId);
    return found == m_index.end() ? nullptr : &m_streams[found->second];
}

void RoomStreamList::Append(StreamInfo stream) {
    m_index.try_emplace(stream.streamId, m_streams.size());
    m_streams.push_back(std::move(stream));
}

std::size_t RoomStreamList::Assign(std::vector<StreamInfo> streams) {
    const std::size_t dropped = CutToBound(streams);
    m_streams = std::move(streams);
    Reindex();
    return dropped;
}

std::size_t RoomStreamList::Erase(const std::vector<StreamInfo>& streams) {
    // Only the listed ones are kept aside, so the set is no larger than the list, whatever the change names.
    std::unordered_set<std::string_view> named;
    for (const StreamInfo& stream : streams) {
        if (Contains(stream.streamId)) {
            named.insert(stream.streamId);
        }
    }
    if (named.empty()) {
        return 0;
    }
    const auto removed =
        std::erase_if(m_streams, [&](const StreamInfo& stream) { return named.contains(stream.streamId); });
    Reindex();
    return removed;
}

void RoomStreamList::Clear() {
    m_streams.clear();
    m_index.clear();
}

void RoomStreamList::Reindex() {
    m_index.clear();
    for (std::size_t position = 0; position < m_streams.size(); ++position) {
        m_index.try_emplace(m_streams[position].streamId, position);
    }
}

}  // namespace KELU::ROOM
