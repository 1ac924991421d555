// Which stream plays on which of the AV layer's numbered channels. Any thread.
#pragma once

#include <functional>
#include <mutex>
#include <optional>

#include "framework/liveroom/core/Callbacks.h"

namespace KELU::LIVEROOM {

class PlayChannels {
public:
    /// One stream's tenure of a channel; it does not hold again when the same stream comes back.
    struct Assignment {
        int channel = 0;
        std::uint64_t serial = 0;
    };

    explicit PlayChannels(int count) : channels_(count) {}

    /// The first free channel, also for a stream that has one.
    std::optional<Assignment> AssignPlayChn(Text streamID);
    std::optional<Assignment> GetPlayChn(Text streamID) const;
    /// Empty for a channel that plays nothing.
    std::string GetPlayStream(int channel) const;
    void FreePlayChn(Assignment assignment);
    void ResetPlayChn();

    /// Runs `job` under the table's lock, so that nobody frees the channel meanwhile. False if it was freed.
    bool WhileAssigned(Assignment assignment, const std::function<void()>& job) const;
    /// Notes that the AV layer has been asked to play.
    void SetRequested(Assignment assignment);
    /// Notes the AV layer's result; any but a begin frees the channel. False if no result was awaited.
    bool SetResult(Assignment assignment, bool hasBegun);

private:
    enum class State { free = 0, assigned = 1, requested = 2, playing = 3 };

    struct PlayState {
        std::string streamID;
        State state = State::free;
        std::uint64_t serial = 0;
    };

    bool Holds(Assignment assignment) const {
        return channels_[assignment.channel].serial == assignment.serial;
    }

    mutable std::mutex mutex_;
    std::vector<PlayState> channels_;
    std::uint64_t lastSerial_ = 0;
};

}  // namespace KELU::LIVEROOM
