// Judges the publishing connection by how fast its socket's send buffer drains. It lives on that
// connection's thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>

namespace AVE {

class CTCPBandwidthEst {
public:
    struct Sample {
        std::chrono::steady_clock::time_point time;
        std::uint64_t bytesWritten = 0;
        std::size_t bytesWaiting = 0;
        std::chrono::milliseconds roundTripTime{0};
    };

    struct Report {
        bool isOveruse = false;
        float bitsPerSecond = 0;
        int rttMs = 0;
        int delayMs = 0;  ///< How long the waiting bytes need at that rate.
    };

    static constexpr std::chrono::milliseconds sampleInterval{100};

    /// Gives a report at most once a second.
    std::optional<Report> Update(const Sample& sample);

private:
    std::optional<Sample> periodStart_;
    std::deque<std::chrono::milliseconds> roundTrips_;
    std::optional<double> bitsPerSecond_;
    double delayMs_ = 0;
};

}  // namespace AVE
