/*
 * Reads the engine's running totals on a timer, subtracts the previous sample, and turns the
 * change into rates and a grade for the callback. Publishing and each play channel have their own
 * timer id and stored sample, and a start or stop sets that sample back to zero. Init must come
 * before a start, as it supplies the engine and sizes the list of play samples. The callback is
 * first asked whether a stream may be checked; a refusal, or almost no bytes in the cycle, is
 * reported as `die` whatever the grade. The Get methods reuse the stored samples and otherwise ask
 * the engine.
 */
#include "framework/av/show/LiveStateMonitor.h"

#include <algorithm>

namespace KELU::AV {
namespace {

using AVE::CEngine;

constexpr char logTag[] = "Moniter";
constexpr std::uint32_t publishTimer = 1;
// Channel n uses timer id 2 + n, which keeps the play timers clear of publishTimer. OnTimer
// subtracts this again to find the channel.
constexpr std::uint32_t firstPlayTimer = 2;
// Serves as timer period and as divisor for the rates, so the two cannot drift apart.
constexpr std::uint32_t publishCycleMs = 3000;
// Fewer bytes than these in one cycle are no media.
constexpr double leastPublishedBytes = 10;
constexpr std::uint64_t leastPlayedBytes = 100;

// Expects G1 >= G2 >= G3. The comparisons are strict, so a grade equal to G1 is only `good`. `die`
// never comes from here; the callers decide it by bytes.
template <typename Thresholds>
LiveStreamQuality qualityOf(double grade, const Thresholds& limits) {
    using enum LiveStreamQuality;
    return grade > limits.G1 ? excellent : grade > limits.G2 ? good : grade > limits.G3 ? medium : poor;
}

double perSecond(double count, std::uint32_t periodMs) {
    return count * 1000 / periodMs;
}

// Bits per millisecond equal kilobits per second, so no factor of 1000 is needed: 187500 bytes in
// 3000 ms are 500 kb/s.
double kbitPerSecond(double bytes, std::uint32_t periodMs) {
    return bytes * 8 / periodMs;
}

// Adds the weighted relative distances from the target frame rate and bitrate; meeting both gives
// 0. With 12 of 15 fps and `a` 10 the first part is -2; with 400 of 500 kb/s and weight 5 the
// second is -1, so the grade is -3. Both targets are divisors and must not be zero.
double publishGrade(double fps, double kbps, const Setting& setting) {
    const PublishCalcParams params = setting.GetPublishCalcParams();
    const double targetFps = setting.fps;
    const double targetKbps = setting.bitrate / 1000.0;
    const double byFps = (fps - targetFps) * params.a / targetFps;
    // The frame rate decides how heavily the bitrate weighs: c1 if its part is above Gfps,
    // otherwise c2.
    const double weight = byFps > params.Gfps ? params.c1 : params.c2;
    const double byBitrate = (kbps - targetKbps) * weight / targetKbps;
    KELU_DEBUG(logTag, "[LiveStateMonitor::CheckPublishStat], grade: %.2f, gf: %.2f[%.2f], gb: %.2f[%.2f]",
               byFps + byBitrate, byFps, params.a, byBitrate, weight);
    return byFps + byBitrate;
}

// The packets of the period in four classes, from great to very bad.
std::array<double, 4> jitterClasses(const CEngine::CPlayoutStatus& now, const CEngine::CPlayoutStatus& before,
                                    const PlayCalcParams& limits) {
    // The buckets are running totals, hence the subtraction. With limits 2, 4 and 6, buckets 0 and
    // 1 are great, 2 and 3 good, 4 and 5 bad, and the rest very bad.
    std::array<double, 4> classes{};
    for (int bucket = 0; bucket < std::ssize(now.jitter); ++bucket) {
        classes[bucket < limits.B1   ? 0
                : bucket < limits.B2 ? 1
                : bucket < limits.B3 ? 2
                                     : 3] += now.jitter[bucket] - before.jitter[bucket];
    }
    return classes;
}

}  // namespace

// The timer's callback uses `this`. As timer_ is the last member, it is built after the fields
// that OnTimer reads and destroyed before them.
LiveStateMonitor::LiveStateMonitor(Services& services, ILiveStateMonitorCallback& callback)
    : setting_(services.setting),
      callback_(callback),
      timer_([this](std::uint32_t id) { OnTimer(id); }, &services.mainTask) {}

// Keeps a pointer to the engine without owning it, so the engine must outlive the sampling.
// Channels from 0 to channelCount - 1 are valid afterwards; the indexing elsewhere is unchecked.
void LiveStateMonitor::Init(CEngine& engine, int channelCount) {
    engine_ = &engine;
    lastPlayStat_.assign(channelCount, {});
}

void LiveStateMonitor::Uninit() {
    ResetPublishStat();
    timer_.KillTimer();
}

void LiveStateMonitor::StartMonitorPublish() {
    KELU_NOTICE(logTag, "[LiveStateMonitor::StartMonitorPublish] enter.");
    ResetPublishStat();
    timer_.SetTimer(publishCycleMs, publishTimer, false);
}

void LiveStateMonitor::StopMonitorPublish() {
    KELU_NOTICE(logTag, "[LiveStateMonitor::StopMonitorPublish] enter.");
    timer_.KillTimer(publishTimer);
    // With the sample cleared, a later GetPublishStat asks the engine for its totals.
    ResetPublishStat();
}

void LiveStateMonitor::StartMonitorPlay(int channel) {
    KELU_NOTICE(logTag, "[LiveStateMonitor::StartMonitorPlay], chn: %d, cycle: %u", channel,
                setting_.playQualityCycleMs);
    ResetPlayState(channel);
    // CheckPlayStat divides by this same setting, so the period and the rates belong together.
    timer_.SetTimer(setting_.playQualityCycleMs, firstPlayTimer + channel, false);
}

void LiveStateMonitor::StopMonitorPlay(int channel) {
    KELU_NOTICE(logTag, "[LiveStateMonitor::StopMonitorPlay], chn: %d", channel);
    timer_.KillTimer(firstPlayTimer + channel);
    ResetPlayState(channel);
}

void LiveStateMonitor::ResetPublishStat() {
    KELU_NOTICE(logTag, "[LiveStateMonitor::ResetPublishStat] enter");
    lastPublishStat_ = {};
}

void LiveStateMonitor::ResetPlayState(int channel) {
    KELU_NOTICE(logTag, "[LiveStateMonitor::ResetPlayState] %d", channel);
    lastPlayStat_[channel] = {};
}

void LiveStateMonitor::OnTimer(std::uint32_t id) {
    if (id == publishTimer) {
        CheckPublishStat();
    } else {
        CheckPlayStat(static_cast<int>(id - firstPlayTimer));
    }
}

void LiveStateMonitor::CheckPublishStat() {
    if (!callback_.CanCheckPublishStat()) {
        KELU_WARNING(logTag, "[LiveStateMonitor::CheckPublishStat] skip publish stat check, take it a Die");
        // The engine is not asked and the stored sample stays as it was; the listener still gets
        // its report for this cycle.
        callback_.OnPublishQulityUpdate(LiveStreamQuality::die, {}, publishCycleMs, 0, 0);
        return;
    }
    // Must be a copy: GetStat overwrites lastPublishStat_, and `now` below is only a reference to
    // it.
    const CEngine::CStat before = lastPublishStat_;
    engine_->GetStat(lastPublishStat_);
    const CEngine::CStat& now = lastPublishStat_;
    const CEngine::CStat change{now.fc - before.fc,   now.afc - before.afc, now.vfc - before.vfc,
                                now.vcc - before.vcc, now.tb - before.tb,   now.ab - before.ab,
                                now.vb - before.vb};
    const double fps = perSecond(change.vfc, publishCycleMs);
    const double kbps = kbitPerSecond(change.vb, publishCycleMs);
    KELU_NOTICE(logTag,
                "[LiveStateMonitor::CheckPublishStat], fr: %.2f f/s, afr: %.2f f/s, vfr: %.2f f/s, vcr: "
                "%.2f, tb: %.2f kb/s, ab: %.2f kb/s, vb: %.2f kb/s",
                perSecond(change.fc, publishCycleMs), perSecond(change.afc, publishCycleMs), fps,
                perSecond(change.vcc, publishCycleMs), kbitPerSecond(change.tb, publishCycleMs),
                kbitPerSecond(change.ab, publishCycleMs), kbps);
    const LiveStreamQuality graded =
        qualityOf(publishGrade(fps, kbps, setting_), setting_.GetPublishCalcParams());
    // The total bytes decide here, not the video bytes, so a stream that sends only audio is
    // graded and not called dead.
    callback_.OnPublishQulityUpdate(change.tb < leastPublishedBytes ? LiveStreamQuality::die : graded, change,
                                    publishCycleMs, fps, kbps);
}

void LiveStateMonitor::CheckPlayStat(int channel) {
    if (!callback_.CanCheckPlayStat(channel)) {
        KELU_WARNING(logTag, "[LiveStateMonitor::CheckPlayStat] skip play stat check, take it a Die");
        callback_.OnPlayQualityUpdate(channel, LiveStreamQuality::die, 0, 0);
        return;
    }
    // Copied before the engine overwrites the stored sample, as in CheckPublishStat.
    const CEngine::CPlayoutStatus before = lastPlayStat_[channel];
    CEngine::CPlayoutStatus& now = lastPlayStat_[channel];
    engine_->GetPlayoutStatus(channel, now);

    const std::uint32_t periodMs = setting_.playQualityCycleMs;
    const PlayCalcParams params = setting_.GetPlayCalcParams();
    const auto [great, good, bad, veryBad] = jitterClasses(now, before, params);
    const std::uint64_t audioBytes = now.audioBytes - before.audioBytes;
    const std::uint64_t videoBytes = now.videoBytes - before.videoBytes;
    const double fps = perSecond(now.videoFrames - before.videoFrames, periodMs);
    const double kbps = kbitPerSecond(videoBytes, periodMs);
    KELU_NOTICE(logTag,
                "[LiveStateMonitor::CheckPlayStat], chn: %d, jitter great: %.2f, good: %.2f, bad: %.2f, very "
                "bad: %.2f, bc: %d, tc: %d, af: %.2f f/s, vf: %.2f f/s, ab: %.2f kb/s, vb: %.2f kb/s",
                channel, great, good, bad, veryBad, now.breakCnt - before.breakCnt,
                now.totalCnt - before.totalCnt, perSecond(now.audioFrames - before.audioFrames, periodMs),
                fps, kbitPerSecond(audioBytes, periodMs), kbps);
    // Average weight of the packets: 80 great, 15 good and 5 bad with weights 100, 60 and 20 give
    // 9000 / 100 = 90. The 1.0 avoids a division by zero when no packet came, and the grade is
    // then 0.
    const double grade = (great * params.W0 + good * params.W1 + bad * params.W2 + veryBad * params.W3) /
                         std::max(great + good + bad + veryBad, 1.0);
    KELU_DEBUG(logTag, "[LiveStateMonitor::CheckPlayStat], grade: %.2f", grade);
    callback_.OnPlayQualityUpdate(
        channel,
        audioBytes + videoBytes < leastPlayedBytes ? LiveStreamQuality::die : qualityOf(grade, params), fps,
        kbps);
}

std::optional<CEngine::CStat> LiveStateMonitor::GetPublishStat() const {
    // The engine fills this local copy, so asking for totals does not move the sample that the
    // next check subtracts.
    CEngine::CStat stat = lastPublishStat_;
    if (stat.tb == 0) {
        engine_->GetStat(stat);
    }
    if (stat.tb == 0) {
        KELU_WARNING(logTag, "[LiveStateMonitor::GetPublishStat] NO PUBLISH DATA STAT.");
        return std::nullopt;
    }
    return stat;
}

std::optional<CEngine::CPlayoutStatus> LiveStateMonitor::GetPlayoutStat(int channel) const {
    CEngine::CPlayoutStatus status = lastPlayStat_[channel];
    if (status.totalCnt == 0) {
        engine_->GetPlayoutStatus(channel, status);
    }
    // Packets alone are not enough: without audio or video bytes there is nothing to report.
    if (status.totalCnt == 0 || (status.audioBytes == 0 && status.videoBytes == 0)) {
        KELU_WARNING(logTag, "[LiveStateMonitor::GetPlayoutStat] NO PLAYOUT DATA STAT.");
        return std::nullopt;
    }
    return status;
}

}  // namespace KELU::AV
