/*
 * Moves the video bitrate and frame rate between a floor and the configured maxima, driven by
 * reports on the connection. Each report first goes through record, which keeps the statistics and
 * the bandwidth peak; then OnBitrate may raise the rates or OnOveruse may lower them. Both end in
 * commit, which tells the delegates and starts the pause that hasRested checks before the next
 * change. The private methods take no lock and rely on the public ones holding it.
 */
#include "framework/ve/modules/codecs/VideoRateControl.h"

#include <algorithm>
#include <array>

#include "framework/ve/engine/base/Log.h"

namespace AVE {
namespace {

using namespace std::chrono_literals;

constexpr int nonVideoBitrate = 48'000;
constexpr auto holdWindow = 10s;
constexpr auto pauseBeforeIncrease = 5s;
constexpr auto pauseBeforeDecrease = 3s;
constexpr int longestDelayForIncreaseMs = 299;
constexpr int longestTolerableDelayMs = 500;
constexpr int reportsBeforeBlindIncrease = 4;
constexpr int tolerableShortfallPercent = 20;
constexpr int severeShortfallPercent = 30;
constexpr int lowestFrameRate = 10;
// Keeps the sums of bitrates within an int.
constexpr float highestBandwidth = 1e9;

struct SizeClass {
    int longerSide;
    int floorBitrate;
    int row;
};
// Sorted from large to small, since the first match wins, and closed by 0 so that one is always
// found. A longer side of 1000 matches 960: floor 500'000 and row 1 of BITRATE_LEVEL.
constexpr std::array<SizeClass, 5> sizeClasses = {
    {{1920, 800'000, 2}, {1280, 600'000, 2}, {960, 500'000, 1}, {640, 400'000, 1}, {0, 250'000, 0}}};

// The bitrates from which a picture of each class deserves 15, 20 and 25 frames a second, and all of them.
constexpr std::array<std::array<int, 4>, 3> BITRATE_LEVEL = {{{250'000, 400'000, 500'000, 600'000},
                                                              {400'000, 600'000, 800'000, 1'000'000},
                                                              {600'000, 800'000, 1'000'000, 1'200'000}}};

}  // namespace

CVideoRateControl::CVideoRateControl(CDelegate<int> bitrateChanged, CDelegate<int> frameRateChanged)
    : bitrateChanged_(std::move(bitrateChanged)), frameRateChanged_(std::move(frameRateChanged)) {}

void CVideoRateControl::Enable(bool enabled) {
    const std::lock_guard lock(mutex_);
    enabled_ = enabled;
}

void CVideoRateControl::Reset() {
    const std::lock_guard lock(mutex_);
    // The exchange stores the maximum and yields the old value, so the delegate hears only of a
    // real change.
    if (std::exchange(bitrate_, maxBitrate_) != maxBitrate_) {
        bitrateChanged_(maxBitrate_);
    }
    if (std::exchange(frameRate_, maxFrameRate_) != maxFrameRate_) {
        frameRateChanged_(maxFrameRate_);
    }
    last_ = {};
    // Without a last change the setters move the current values again, and the next adaptation
    // needs no pause.
    lastChange_.reset();
    holdUntil_ = platform::clock::now() + holdWindow;
    peakBandwidth_ = 0;
    lastDirection_ = Direction::none;
    reportsSinceChange_ = 0;
}

void CVideoRateControl::SetMaxBitrate(int bitsPerSecond) {
    const std::lock_guard lock(mutex_);
    maxBitrate_ = bitsPerSecond;
    bitrate_ = lastChange_ ? bitrate_ : bitsPerSecond;
}

void CVideoRateControl::SetMaxFrameRate(int frameRate) {
    const std::lock_guard lock(mutex_);
    maxFrameRate_ = frameRate;
    frameRate_ = lastChange_ ? frameRate_ : frameRate;
}

void CVideoRateControl::SetResolution(platform::Size size) {
    // The 0 in the list catches negative sizes, for which no class would match and the search
    // would yield the end iterator.
    const int longerSide = std::max({size.width, size.height, 0});
    const SizeClass& match =
        *std::ranges::find_if(sizeClasses, [&](auto& entry) { return longerSide >= entry.longerSide; });
    const std::lock_guard lock(mutex_);
    floorBitrate_ = match.floorBitrate;
    sizeClass_ = match.row;
}

void CVideoRateControl::OnBitrate(const Report& report) {
    const std::lock_guard lock(mutex_);
    if (!record(report)) {
        return;
    }
    // An increase counts as proven once the measured bandwidth reaches the new total. After a step
    // to 400'000 that is 448'000 with the share that is not video.
    const bool lastIncreaseUnproven =
        lastDirection_ == Direction::increase && last_.upBandWidth < expectedSendRate();
    // The counter stands left of the && so that it advances with every report that gets here. As
    // commit sets it to 1 after an increase, the next three reports are held back while unproven
    // and the fourth may pass.
    const bool tooSoon = reportsSinceChange_++ < reportsBeforeBlindIncrease && lastIncreaseUnproven;
    if (bitrate_ >= maxBitrate_ || tooSoon || report.delayMs > longestDelayForIncreaseMs ||
        !hasRested(pauseBeforeIncrease)) {
        return;
    }
    const int bitrate = raisedBitrate();
    if (bitrate == bitrate_ && frameRate_ >= maxFrameRate_) {
        return;
    }
    // The frame rate follows from the second increase on; the last step must bring it along, as none follows.
    const bool raisesFrameRate =
        frameRate_ < maxFrameRate_ && (lastDirection_ == Direction::increase || bitrate == maxBitrate_);
    commit(Direction::increase, bitrate,
           raisesFrameRate ? MatchFrameRate(bitrate, Direction::increase) : frameRate_, report);
}

void CVideoRateControl::OnOveruse(const Report& report) {
    const std::lock_guard lock(mutex_);
    if (!record({report.bitsPerSecond, 0, report.delayMs})) {
        return;
    }
    // With 448'000 expected and 300'000 measured, 148'000 are missing, which is 33 percent. The 64
    // bits keep the product with 100 from overflowing, and the divisor is at least 1.
    const std::int64_t missing = std::max(expectedSendRate() - last_.upBandWidth, 0);
    const int shortfallPercent = static_cast<int>(100 * missing / std::max(expectedSendRate(), 1));
    // Either sign is enough for a decrease: a delay above 500 ms or a shortfall above 20 percent.
    if (!hasRested(pauseBeforeDecrease) ||
        (report.delayMs <= longestTolerableDelayMs && shortfallPercent <= tolerableShortfallPercent)) {
        return;
    }
    const int candidate = loweredBitrate(shortfallPercent);
    // A candidate equal to the current bitrate is how loweredBitrate says to leave things alone.
    if (candidate < 1 || candidate == bitrate_) {
        return;
    }
    // The floor must not turn a decrease into a raise. With a floor of 400'000 and a current
    // 300'000, a candidate of 240'000 ends at 300'000, and only the frame rate can still fall.
    const int bitrate = std::min(std::max(candidate, floorBitrate_), bitrate_);
    commit(Direction::decrease, bitrate, MatchFrameRate(bitrate, Direction::decrease), report);
}

NetworkStat CVideoRateControl::GetStat() const {
    const std::lock_guard lock(mutex_);
    NetworkStat stat = last_;
    stat.rcVideoFps = maxFrameRate_;
    stat.rcVideoBps = bitrate_;
    return stat;
}

bool CVideoRateControl::record(const Report& report) {
    last_ = {.rtt = report.rttMs,
             .upBandWidth = static_cast<int>(std::min(report.bitsPerSecond, highestBandwidth)),
             .upDelay = report.delayMs};
    // The peak only grows until the next Reset, and reports that arrive while adaptation is off do
    // not count towards it.
    if (enabled_) {
        peakBandwidth_ = std::max(peakBandwidth_, last_.upBandWidth);
    }
    return enabled_;
}

bool CVideoRateControl::hasRested(platform::Duration pause) const {
    return !lastChange_ || platform::clock::now() - *lastChange_ >= pause;
}

int CVideoRateControl::expectedSendRate() const {
    return bitrate_ + nonVideoBitrate;
}

int CVideoRateControl::raisedBitrate() const {
    // Goes halfway to the video share of the peak: from 400'000 with a peak of 748'000 to 550'000.
    // If the peak offers nothing higher, it probes with 5 percent more, here 420'000.
    const int halfwayToPeak = (bitrate_ + peakBandwidth_ - nonVideoBitrate) / 2;
    return std::min(halfwayToPeak > bitrate_ ? halfwayToPeak : static_cast<int>(bitrate_ * 1.05),
                    maxBitrate_);
}

int CVideoRateControl::loweredBitrate(int shortfallPercent) const {
    // Checked before the hold, so that a severe shortfall cuts the bitrate even right after a
    // Reset.
    if (shortfallPercent >= severeShortfallPercent) {
        return static_cast<int>(bitrate_ * 0.8);
    }
    if (platform::clock::now() <= holdUntil_ || shortfallPercent < 5) {
        return bitrate_;
    }
    // Meets the measured video share halfway: 348'000 measured at a bitrate of 400'000 gives
    // 350'000.
    if (shortfallPercent > 10) {
        return (last_.upBandWidth + bitrate_ - nonVideoBitrate) / 2;
    }
    return static_cast<int>(shortfallPercent == 10 ? static_cast<float>(bitrate_) * 0.95F : bitrate_ * 0.9);
}

int CVideoRateControl::MatchFrameRate(int bitrate, Direction direction) const {
    if (direction == Direction::decrease) {
        const int ceiling = bitrate <= floorBitrate_ ? lowestFrameRate
                            : bitrate < 600'000      ? 15
                            : bitrate < 800'000      ? 20
                                                     : frameRate_;
        // The minimum keeps a decrease from raising the frame rate, even where the ceiling is
        // higher.
        return std::min(frameRate_, ceiling);
    }
    const auto& levels = BITRATE_LEVEL[sizeClass_];
    if (bitrate >= levels[3] || bitrate == maxBitrate_) {
        return maxFrameRate_;
    }
    if (bitrate <= levels[0]) {
        return frameRate_;
    }
    const int deserved = bitrate >= levels[2] ? 25 : bitrate >= levels[1] ? 20 : 15;
    // In row 1 a bitrate of 650'000 deserves 20 frames: a current 15 rises to 20, a current 25
    // stays, and a maximum of 18 gives 18.
    return maxFrameRate_ <= deserved ? maxFrameRate_ : std::max(frameRate_, deserved);
}

void CVideoRateControl::commit(Direction direction, int bitrate, int frameRate, const Report& report) {
    // The members are overwritten last, since the comparison and the log lines still need the old
    // values. The mutex is held and not recursive, so a delegate that calls a public method of
    // this object on the same thread would deadlock.
    bitrateChanged_(bitrate);
    if (frameRate != frameRate_) {
        frameRateChanged_(frameRate);
    }
    if (direction == Direction::increase) {
        CLog::RT("[INFO] vrc inc, rtt:%d delay:%d bw:%d-%d  fps:%d-%d bps:%d-%d\n", report.rttMs,
                 report.delayMs, expectedSendRate(), last_.upBandWidth, frameRate_, frameRate, bitrate_,
                 bitrate);
    } else {
        CLog::RT("[INFO] vrc dec, rtt:%d delay:%d bw:%d-%d  fps:%d-%d bps:%d-%d\n", report.rttMs,
                 report.delayMs, expectedSendRate(), last_.upBandWidth, frameRate_, frameRate, bitrate_,
                 bitrate);
    }
    bitrate_ = bitrate;
    frameRate_ = frameRate;
    lastChange_ = platform::clock::now();
    lastDirection_ = direction;
    reportsSinceChange_ = direction == Direction::increase ? 1 : 0;
}

}  // namespace AVE
