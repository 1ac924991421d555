/*
 * Decides frame by frame which ones to send, by comparing the time since the last sent frame with
 * the wanted interval. The difference is carried over in error_, so that the average rate holds
 * even when the source's frames do not fall on the interval.
 */
#include "framework/ve/modules/vcap/FrameRateControl.h"

#include <algorithm>
#include <utility>

#include "framework/ve/engine/base/Log.h"

namespace AVE {
namespace {

using namespace std::chrono_literals;

constexpr auto tolerance = 10ms;
constexpr int linesPerRateChange = 15;

}  // namespace

void CFrameRateControl::SetFrameRate(int framesPerSecond) {
    const std::lock_guard lock(mutex_);
    interval_ = Ticks(1s) / std::clamp(framesPerSecond, 1, 60);
    linesToLog_ = linesPerRateChange;
}

bool CFrameRateControl::UpdateFrame(Ticks time) {
    const std::lock_guard lock(mutex_);
    // A source whose time has jumped back would otherwise be skipped until it has caught up.
    lastSent_ = std::min(lastSent_, lastFrame_);
    const Ticks sinceFrame = time - std::exchange(lastFrame_, time);
    const Ticks sinceSent = time - lastSent_;
    const bool logs = linesToLog_ > 0;
    linesToLog_ -= logs;
    if (sinceSent + error_ < interval_ - tolerance) {
        if (logs) {
            CLog::DBG("[DEBUG] vcap: fps control -- skip\n");
        }
        return false;
    }
    error_ += sinceSent - interval_;
    // A long pause would leave a large error that lets a burst of frames through. At 15 frames a
    // second, anything beyond about 133 ms is forgotten.
    error_ = std::chrono::abs(error_) > 2 * interval_ ? Ticks::zero() : error_;
    lastSent_ = time;
    if (logs) {
        CLog::DBG("[DEBUG] vcap: fps control -- send [%d, %d, %d]\n", sinceFrame / 1ms, sinceSent / 1ms,
                  error_.count());
    }
    return true;
}

}  // namespace AVE
