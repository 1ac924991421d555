// Holds one played stream between its arrival and its play-out, and keeps picture and sound in step.
//
// Pictures wait, still coded, until the sound has reached their time. A stream without sound is played by
// a stand-by clock. The source's thread pushes, the play-out and video threads pull; it locks itself.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "framework/ve/engine/audio/AudioJitterBuffer.h"
#include "framework/ve/engine/base/EngineTypes.h"

namespace AVE {

class PlayoutBuffer {
public:
    using TimePoint = platform::MediaClock::time_point;

    struct AccessUnit {
        std::string data;
        std::uint32_t timeMs = 0;
        bool isKeyFrame = false;
        TimePoint arrival;
    };

    void pushSound(const platform::AudioBlock& sound, std::size_t codedBytes, std::uint32_t timeMs,
                   TimePoint now);
    void pushVideo(AccessUnit unit);

    /// One block in playoutFormat, or less.
    Samples pullSound();
    /// The next unit, if it is due.
    std::optional<AccessUnit> pullVideo(TimePoint now);

    PlayoutStatus status() const;

private:
    struct Arrival {
        std::uint32_t timeMs = 0;
        TimePoint at;
    };

    void countJitter(const std::optional<Arrival>& last, const Arrival& next);
    bool soundLeads() const;
    std::uint32_t standByPositionMs(TimePoint now);

    mutable std::mutex mutex_;
    AudioJitterBuffer sound_;
    std::deque<AccessUnit> video_;
    std::size_t videoBytes_ = 0;
    bool awaitingKeyFrame_ = false;
    std::optional<Arrival> lastSound_;
    std::optional<Arrival> lastVideo_;
    std::optional<Arrival> standBy_;  ///< A stream time, and the moment at which it is due.
    PlayoutStatus status_;
};

}  // namespace AVE
