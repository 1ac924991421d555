/*
 * Turns periodic samples of a socket into a smoothed rate and a queueing delay. Update keeps the
 * last ten round trips and, once a second has passed since the period's first sample, compares the
 * two ends of the period. The closing sample then opens the next period, so no bytes fall between
 * them.
 */
#include "framework/ve/engine/transport/TCPBandwidthEst.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace AVE {
namespace {

using namespace std::chrono_literals;

constexpr auto reportInterval = 1s;
constexpr std::size_t roundTripSamples = 10;
constexpr double newValueWeight = 0.5;
// Beyond one round trip, for which even a healthy link keeps its bytes.
constexpr int overuseDelayMs = 300;
constexpr double longestDelayMs = 10'000;

double bytesDelivered(const CTCPBandwidthEst::Sample& sample) {
    return static_cast<double>(sample.bytesWritten) - static_cast<double>(sample.bytesWaiting);
}

}  // namespace

std::optional<CTCPBandwidthEst::Report> CTCPBandwidthEst::Update(const Sample& sample) {
    roundTrips_.push_back(sample.roundTripTime);
    if (roundTrips_.size() > roundTripSamples) {
        roundTrips_.pop_front();
    }
    if (!periodStart_) {
        periodStart_ = sample;
    }
    const std::chrono::duration<double> period = sample.time - periodStart_->time;
    if (period < reportInterval) {
        return std::nullopt;
    }
    const double rate =
        std::max(bytesDelivered(sample) - bytesDelivered(*periodStart_), 0.0) * 8 / period.count();
    periodStart_ = sample;
    // The first rate has nothing to blend with and is taken as it is.
    bitsPerSecond_ = std::lerp(bitsPerSecond_.value_or(rate), rate, newValueWeight);
    // The factor 8000 is 8 bits times 1000 ms: 125,000 bytes waiting at 1,000,000 bits per second
    // give 1000 ms. The floor of 1 prevents a division by zero on a stalled link.
    const double delayMs = static_cast<double>(sample.bytesWaiting) * 8000 / std::max(*bitsPerSecond_, 1.0);
    delayMs_ = std::lerp(delayMs_, std::min(delayMs, longestDelayMs), newValueWeight);

    const auto rtt = std::accumulate(roundTrips_.begin(), roundTrips_.end(), 0ms) / std::ssize(roundTrips_);
    const int rttMs = static_cast<int>(rtt.count());
    return Report{delayMs_ > rttMs + overuseDelayMs, static_cast<float>(*bitsPerSecond_), rttMs,
                  static_cast<int>(delayMs_)};
}

}  // namespace AVE
