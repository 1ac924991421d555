// Counts the pictures of a live that a stage on their way to the ingest left out, and says so in the log:
// one line for each stage that lost any, with its count, at most once in `reportInterval`. A loaded machine
// may lose pictures; the log then says where. Any thread.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>

#include "platform/media/SampleBuffer.h"

namespace kx {

enum class PictureStage {
    camera,      ///< Its thread woke too late for a picture's moment.
    filters,     ///< The filters were still busy with the one before, which a newer picture replaced.
    encoder,     ///< Left out to keep to the data rate limit, or failed.
    sendBuffer,  ///< Expired while the link fell behind.
    publisher,   ///< Not showable on a new connection before its key picture.
};

class PictureLosses {
public:
    static constexpr std::chrono::seconds reportInterval{10};
    static constexpr std::size_t stageCount = 5;

    void lost(PictureStage stage, std::int64_t pictures = 1);
    /// Since the process began.
    std::int64_t total(PictureStage stage) const;
    /// Logs what is not yet told, due or not: at the end of a live.
    void report();

private:
    void reportIfDue();

    std::array<std::atomic<std::int64_t>, stageCount> untold_{};
    std::array<std::atomic<std::int64_t>, stageCount> total_{};
    /// Never, at first: the first loss is told at once.
    std::atomic<std::int64_t> lastReportMs_{std::numeric_limits<std::int64_t>::min() / 2};
};

/// The moments of a steady rhythm that passed without a picture: a picture taken less than one interval
/// after its moment counts as in time. One thread at a time.
class PicturePace {
public:
    /// Of the picture taken at `now`: how many moments went by without one since the last.
    std::int64_t take(platform::MediaClock::time_point now, int framesPerSecond);

private:
    platform::MediaClock::time_point first_;
    int framesPerSecond_ = 0;
    std::int64_t taken_ = 0;
    std::int64_t missed_ = 0;
};

/// The one of this process.
PictureLosses& pictureLosses();

}  // namespace kx
