// Samples the engine's counters for the published stream and each played one, and grades the change by the
// constants that the service has given. Lives on "mt".
#pragma once

#include <optional>
#include <vector>

#include "framework/av/AVTypes.h"
#include "framework/av/net/Services.h"
#include "framework/ve/engine/Engine.h"

namespace KELU::AV {

class ILiveStateMonitorCallback {
public:
    // A stream that may not be checked is graded `die`.
    virtual bool CanCheckPublishStat() = 0;
    virtual bool CanCheckPlayStat(int channel) = 0;

    virtual void OnPublishQulityUpdate(LiveStreamQuality quality, const AVE::CEngine::CStat& change,
                                       std::uint32_t intervalMs, double videoFps, double videoKbps) = 0;
    virtual void OnPlayQualityUpdate(int channel, LiveStreamQuality quality, double videoFps,
                                     double videoKbps) = 0;

protected:
    ~ILiveStateMonitorCallback() = default;
};

class LiveStateMonitor {
public:
    LiveStateMonitor(Services& services, ILiveStateMonitorCallback& callback);

    void Init(AVE::CEngine& engine, int channelCount);
    void Uninit();

    // Each start replaces a running one. The channels must be valid.
    void StartMonitorPublish();
    void StopMonitorPublish();
    void StartMonitorPlay(int channel);
    void StopMonitorPlay(int channel);

    // The totals at the last sample, or now if there has been none. Nothing while no media has moved.
    std::optional<AVE::CEngine::CStat> GetPublishStat() const;
    std::optional<AVE::CEngine::CPlayoutStatus> GetPlayoutStat(int channel) const;

private:
    void OnTimer(std::uint32_t id);
    void CheckPublishStat();
    void CheckPlayStat(int channel);
    void ResetPublishStat();
    void ResetPlayState(int channel);

    const Setting& setting_;
    ILiveStateMonitorCallback& callback_;
    AVE::CEngine* engine_ = nullptr;
    AVE::CEngine::CStat lastPublishStat_;
    std::vector<AVE::CEngine::CPlayoutStatus> lastPlayStat_;
    CKELUTimer timer_;
};

}  // namespace KELU::AV
