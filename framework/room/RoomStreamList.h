// The streams of a room in the order in which they were learnt, with an index by stream id, so that a change
// that names many streams costs one look-up for each. A service that names more streams than any real room
// holds is cut off at the bound. Lives on the room layer's task.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/room/RoomRecords.h"

namespace KELU::ROOM {

class RoomStreamList {
public:
    /// Far more than a room publishes at once: its host and the co-hosts in its mix.
    static constexpr std::size_t maxStreams = 1000;

    /// Cuts a list that is to replace this one to the bound, and answers how many it dropped. The streams
    /// listed already stay, as a pushed addition keeps them; the rest fill what room is left in their order.
    std::size_t CutToBound(std::vector<StreamInfo>& streams) const;

    const std::vector<StreamInfo>& Streams() const { return m_streams; }
    bool IsFull() const { return m_streams.size() >= maxStreams; }
    bool Contains(std::string_view streamId) const { return m_index.contains(streamId); }
    /// The first entry with this stream id, or null.
    StreamInfo* Find(std::string_view streamId);

    /// For a stream that is not listed yet, while the list is not full.
    void Append(StreamInfo stream);
    /// Takes over a whole list, cut to the bound; answers how many it dropped.
    std::size_t Assign(std::vector<StreamInfo> streams);
    /// Removes every entry whose stream id one of `streams` names; answers how many.
    std::size_t Erase(const std::vector<StreamInfo>& streams);
    void Clear();

private:
    /// Lets a view of a text look a key up without a copy.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    void Reindex();

    std::vector<StreamInfo> m_streams;
    /// Stream id to the position of the first entry with it.
    std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> m_index;
};

}  // namespace KELU::ROOM
