// The module "vclk".

#include <atomic>
#include <optional>

#include "framework/ve/engine/base/Log.h"
#include "framework/ve/engine/base/Timer.h"
#include "framework/ve/modules/vrnd/VideoRnd.h"
#include "platform/media/DisplayLink.h"

namespace AVE {
namespace {

using platform::MediaClock;

constexpr std::chrono::milliseconds stallCheckInterval{100};
// The ticks that the link would raise in one stallCheckInterval; 60 a second would give 6.
constexpr int ticksPerStallCheck = platform::DisplayLink::ticksPerSecond / 10;

// Ticks with the display link, and in bursts from a slow timer while that link is stalled.
class VideoRndClock {
public:
    explicit VideoRndClock(const CContext& context) : context_(context) { slowTimer_.Start(); }
    ~VideoRndClock() { CLog::RT("[INFO] vrnd: clock exit\n"); }

private:
    void tick(MediaClock::time_point time) const {
        const double seconds = std::chrono::duration<double>(time.time_since_epoch()).count();
        context_.OnVideoTick(seconds, seconds);
    }

    void doTimerSlow() const {
        // The timer leaves lastRefresh_ alone, so the bursts go on at each run of the timer until
        // the link calls again. The ticks of one burst share one time.
        if (const auto now = MediaClock::now(); now - lastRefresh_.load() > stallCheckInterval) {
            for (int count = 0; count < ticksPerStallCheck; ++count) {
                tick(now);
            }
        }
    }

    const CContext& context_;
    // Starts at the present, so a link that has yet to call counts as stalled after 100 ms and not
    // at once. It is declared before the timer and the link because their callbacks use it.
    std::atomic<MediaClock::time_point> lastRefresh_ = MediaClock::now();
    CTimer slowTimer_{"vclk-slow", stallCheckInterval, [this] { doTimerSlow(); }};
    platform::DisplayLink link_{[this](MediaClock::time_point refresh) {
        // Stores the time of the call, not the refresh time handed in, since doTimerSlow compares
        // it with now.
        lastRefresh_ = MediaClock::now();
        tick(refresh);
    }};
};

class CVideoClock : public CModuleBase {
public:
    CVideoClock() : CModuleBase("vclk") {}

    int StartModule() override {
        clock_.emplace(*context_);
        return 0;
    }

    int StopModule() override {
        clock_.reset();
        return 0;
    }

private:
    std::optional<VideoRndClock> clock_;
};

}  // namespace

std::unique_ptr<CModuleBase> CVideoRnd::CreateVideoClock() {
    return std::make_unique<CVideoClock>();
}

}  // namespace AVE
