#include "framework/room/RoomStreamList.h"

#include <algorithm>
#include <unordered_set>

namespace KELU::ROOM {

// A service that lists more than the bound must not push out a stream that the receiver was told of, which
// would be reported deleted while it is still published.
std::size_t RoomStreamList::CutToBound(std::vector<StreamInfo>& streams) const {
    if (streams.size() <= maxStreams) {
        return 0;
    }
    const auto known = static_cast<std::size_t>(
        std::ranges::count_if(streams, [&](const StreamInfo& stream) { return Contains(stream.streamId); }));
    std::size_t roomForNew = maxStreams - std::min(known, maxStreams);
    std::vector<StreamInfo> kept;
    kept.reserve(maxStreams);
    for (StreamInfo& stream : streams) {
        const bool isNew = !Contains(stream.streamId);
        if (kept.size() == maxStreams || (isNew && roomForNew == 0)) {
            continue;
        }
        roomForNew -= isNew ? 1 : 0;
        kept.push_back(std::move(stream));
    }
    const std::size_t dropped = streams.size() - kept.size();
    streams = std::move(kept);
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
