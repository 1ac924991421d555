#include "framework/liveroom/core/PlayChannels.h"

#include <algorithm>

#include "framework/xplatform/common/Log.h"

namespace KELU::LIVEROOM {
namespace {

constexpr char tag[] = "LRImpl";

}  // namespace

std::optional<PlayChannels::Assignment> PlayChannels::AssignPlayChn(Text streamID) {
    const std::lock_guard lock(mutex_);
    const auto entry = std::ranges::find(channels_, State::free, &PlayState::state);
    if (entry == channels_.end()) {
        KELU_ERROR(tag, "[KeluLiveRoomImpl::AssignPlayChn] NOT FOUND, stream: %s", streamID);
        return std::nullopt;
    }
    *entry = {streamID, State::assigned, ++lastSerial_};
    const int channel = static_cast<int>(entry - channels_.begin());
    KELU_NOTICE(tag, "[KeluLiveRoomImpl::AssignPlayChn] found channel %d", channel);
    return Assignment{channel, entry->serial};
}

std::optional<PlayChannels::Assignment> PlayChannels::GetPlayChn(Text streamID) const {
    const std::lock_guard lock(mutex_);
    for (int channel = 0; channel < std::ssize(channels_); ++channel) {
        if (const PlayState& entry = channels_[channel];
            entry.state != State::free && entry.streamID == streamID) {
            KELU_NOTICE(tag, "[KeluLiveRoomImpl::GetPlayChn] found channel %d", channel);
            return Assignment{channel, entry.serial};
        }
    }
    KELU_ERROR(tag, "[KeluLiveRoomImpl::GetPlayChn] NOT FOUND, stream: %s", streamID);
    return std::nullopt;
}

std::string PlayChannels::GetPlayStream(int channel) const {
    const std::lock_guard lock(mutex_);
    return channel >= 0 && channel < std::ssize(channels_) ? channels_[channel].streamID : "";
}

void PlayChannels::FreePlayChn(Assignment assignment) {
    WhileAssigned(assignment, [&] {
        KELU_NOTICE(tag, "[KeluLiveRoomImpl::FreePlayChn] found channel %d", assignment.channel);
        channels_[assignment.channel] = {};
    });
}

void PlayChannels::ResetPlayChn() {
    const std::lock_guard lock(mutex_);
    std::ranges::fill(channels_, PlayState{});
    KELU_NOTICE(tag, "[KeluLiveRoomImpl::ResetPlayChn]");
}

bool PlayChannels::WhileAssigned(Assignment assignment, const std::function<void()>& job) const {
    const std::lock_guard lock(mutex_);
    if (!Holds(assignment)) {
        return false;
    }
    job();
    return true;
}

void PlayChannels::SetRequested(Assignment assignment) {
    KELU_NOTICE(tag, "[KeluLiveRoomImpl::SetPlayState] channel %d, state %d", assignment.channel,
                State::requested);
    WhileAssigned(assignment, [&] { channels_[assignment.channel].state = State::requested; });
}

bool PlayChannels::SetResult(Assignment assignment, bool hasBegun) {
    const std::lock_guard lock(mutex_);
    PlayState& entry = channels_[assignment.channel];
    if (!Holds(assignment) || entry.state == State::assigned) {
        return false;
    }
    if (hasBegun) {
        entry.state = State::playing;
    } else {
        entry = {};
    }
    return true;
}

}  // namespace KELU::LIVEROOM
