// Adapts the video bitrate and frame rate to what the publishing connection carries.
//
// Reports come on the connection's thread and settings on the control thread; it locks itself. Its two
// delegates run under that lock, on the thread that caused the change.
#pragma once

#include <mutex>
#include <optional>

#include "framework/ve/engine/base/Delegate.h"
#include "framework/ve/engine/base/EngineTypes.h"
#include "platform/core/Clock.h"
#include "platform/media/Geometry.h"

namespace AVE {

class CVideoRateControl {
public:
    struct Report {
        float bitsPerSecond = 0;
        int rttMs = 0;
        int delayMs = 0;
    };

    CVideoRateControl(CDelegate<int> bitrateChanged, CDelegate<int> frameRateChanged);

    /// While it is off, reports still reach the statistics.
    void Enable(bool enabled);
    /// For a new publish: back to the maxima, and for 10 s only a severe overuse counts.
    void Reset();

    // Before the first adaptation these also move the current value; afterwards only the ceiling.
    void SetMaxBitrate(int bitsPerSecond);
    void SetMaxFrameRate(int frameRate);

    void SetResolution(platform::Size size);

    /// A healthy link.
    void OnBitrate(const Report& report);
    void OnOveruse(const Report& report);

    NetworkStat GetStat() const;

private:
    enum class Direction { none, increase, decrease };

    /// Whether the report may cause an adaptation.
    bool record(const Report& report);
    bool hasRested(platform::Duration pause) const;
    int expectedSendRate() const;
    int raisedBitrate() const;
    int loweredBitrate(int shortfallPercent) const;
    int MatchFrameRate(int bitrate, Direction direction) const;
    void commit(Direction direction, int bitrate, int frameRate, const Report& report);

    const CDelegate<int> bitrateChanged_;
    const CDelegate<int> frameRateChanged_;
    mutable std::mutex mutex_;
    bool enabled_ = false;
    NetworkStat last_;
    int maxBitrate_ = 400'000;
    int floorBitrate_ = 250'000;
    int bitrate_ = 400'000;
    int maxFrameRate_ = 15;
    int frameRate_ = 15;
    int sizeClass_ = 1;
    int peakBandwidth_ = 0;
    platform::TimePoint holdUntil_;
    std::optional<platform::TimePoint> lastChange_;
    Direction lastDirection_ = Direction::none;
    int reportsSinceChange_ = 0;
};

}  // namespace AVE
