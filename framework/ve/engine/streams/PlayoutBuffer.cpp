#include "framework/ve/engine/streams/PlayoutBuffer.h"

#include <algorithm>

#include "framework/ve/engine/transport/Message.h"

namespace AVE {
namespace {

using namespace std::chrono_literals;

// Pictures that go on arriving for this long without sound are no longer held for it.
constexpr auto longestSoundGap = 500ms;
// Further apart than the buffer can hold, two time stamps belong to different time lines.
constexpr auto longestWait = AudioJitterBuffer::maxDepth + 500ms;
// A picture is released this much before its time, for its way through the decoder and the display clock.
constexpr auto videoLead = 30ms;
constexpr std::size_t maxVideoUnits = 600;
constexpr std::size_t maxVideoBytes = 4 * Message::maxBytes;
// The stand-by clock sheds a backlog at the same tenth as the sound does.
constexpr int catchUpDivisor = 10;

std::chrono::milliseconds between(std::uint32_t earlierMs, std::uint32_t laterMs) {
    return std::chrono::milliseconds{msBetween(earlierMs, laterMs)};
}

}  // namespace

void PlayoutBuffer::pushSound(const platform::AudioBlock& sound, std::size_t codedBytes, std::uint32_t timeMs,
                              TimePoint now) {
    const std::lock_guard lock(mutex_);
    ++status_.audioFrames;
    status_.audioBytes += codedBytes;
    countJitter(lastSound_, {timeMs, now});
    lastSound_ = {timeMs, now};
    sound_.push(sound, timeMs);
}

void PlayoutBuffer::pushVideo(AccessUnit unit) {
    const std::lock_guard lock(mutex_);
    ++status_.videoFrames;
    status_.videoBytes += unit.data.size();
    if (!soundLeads()) {
        countJitter(lastVideo_, {unit.timeMs, unit.arrival});
    }
    lastVideo_ = {unit.timeMs, unit.arrival};
    if (video_.size() >= maxVideoUnits || videoBytes_ > maxVideoBytes) {
        video_.clear();
        videoBytes_ = 0;
        awaitingKeyFrame_ = true;
    }
    awaitingKeyFrame_ = awaitingKeyFrame_ && !unit.isKeyFrame;
    if (!awaitingKeyFrame_) {
        videoBytes_ += unit.data.size();
        video_.push_back(std::move(unit));
    }
}

Samples PlayoutBuffer::pullSound() {
    const std::lock_guard lock(mutex_);
    status_.totalCnt += lastSound_ || lastVideo_;
    return sound_.pull();
}

std::optional<PlayoutBuffer::AccessUnit> PlayoutBuffer::pullVideo(TimePoint now) {
    const std::lock_guard lock(mutex_);
    if (video_.empty()) {
        return std::nullopt;
    }
    std::optional<std::uint32_t> positionMs = sound_.positionMs();
    if (soundLeads()) {
        standBy_.reset();
    } else {
        positionMs = standByPositionMs(now);
    }
    const auto early = positionMs ? between(*positionMs, video_.front().timeMs) : longestWait;
    if (early > videoLead && early <= longestWait && now - video_.front().arrival < longestWait) {
        return std::nullopt;
    }
    AccessUnit unit = std::move(video_.front());
    video_.pop_front();
    videoBytes_ -= unit.data.size();
    if (standBy_ && between(unit.timeMs, lastVideo_->timeMs) > AudioJitterBuffer::deepDepth) {
        standBy_->at -= between(standBy_->timeMs, unit.timeMs) / catchUpDivisor;
    }
    if (standBy_) {
        standBy_ = {unit.timeMs, standBy_->at + between(standBy_->timeMs, unit.timeMs)};
    }
    return unit;
}

PlayoutStatus PlayoutBuffer::status() const {
    const std::lock_guard lock(mutex_);
    PlayoutStatus status = status_;
    status.breakCnt = sound_.breakCount();
    return status;
}

void PlayoutBuffer::countJitter(const std::optional<Arrival>& last, const Arrival& next) {
    if (last) {
        const auto jitter = std::chrono::abs(next.at - last->at - between(last->timeMs, next.timeMs));
        const std::size_t bucket = jitter / std::chrono::milliseconds{PlayoutStatus::jitterBucketMs};
        ++status_.jitter[std::min(bucket, status_.jitter.size() - 1)];
    }
}

bool PlayoutBuffer::soundLeads() const {
    return lastSound_ &&
           (sound_.isPlaying() || !lastVideo_ || lastVideo_->at - lastSound_->at < longestSoundGap);
}

std::uint32_t PlayoutBuffer::standByPositionMs(TimePoint now) {
    const AccessUnit& next = video_.front();
    const TimePoint due = standBy_ ? standBy_->at + between(standBy_->timeMs, next.timeMs) : TimePoint();
    // The clock starts anew when the next picture came too late for it, or is on another time line.
    if (!standBy_ || due < next.arrival || due > now + longestWait) {
        standBy_ = {next.timeMs, next.arrival + AudioJitterBuffer::targetDepth};
    }
    return standBy_->timeMs + static_cast<std::uint32_t>(
                                  std::chrono::floor<std::chrono::milliseconds>(now - standBy_->at).count());
}

}  // namespace AVE
