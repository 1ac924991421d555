#include "app/LiveKit/Objects/PictureLosses.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <utility>

#include "app/Common/Log/Logger.h"
#include "platform/core/Clock.h"

namespace kx {
namespace {

constexpr std::array<const char*, PictureLosses::stageCount> stageNames = {
    "the camera (late for their moment)", "the filters (busy with the picture before)",
    "the encoder (over its data rate limit, or failing)", "the send buffer (expired behind a slow link)",
    "the publisher (before the key picture of a new connection)"};

}  // namespace

void PictureLosses::lost(PictureStage stage, std::int64_t pictures) {
    if (pictures <= 0) {
        return;
    }
    untold_[static_cast<std::size_t>(stage)] += pictures;
    total_[static_cast<std::size_t>(stage)] += pictures;
    reportIfDue();
}

std::int64_t PictureLosses::total(PictureStage stage) const {
    return total_[static_cast<std::size_t>(stage)];
}

void PictureLosses::reportIfDue() {
    const std::int64_t nowMs = platform::clock::nowMs();
    std::int64_t lastMs = lastReportMs_;
    const std::int64_t intervalMs = std::chrono::milliseconds(reportInterval).count();
    // One thread wins the report; the others' losses wait for the next.
    if (nowMs - lastMs >= intervalMs && lastReportMs_.compare_exchange_strong(lastMs, nowMs)) {
        report();
    }
}

void PictureLosses::report() {
    for (std::size_t stage = 0; stage < stageCount; ++stage) {
        if (const std::int64_t count = untold_[stage].exchange(0); count > 0) {
            logWarning(QString("pictures lost at %1: %2 since the last report, %3 in all")
                           .arg(stageNames[stage])
                           .arg(count)
                           .arg(total_[stage].load()));
        }
    }
}

std::int64_t PicturePace::take(platform::MediaClock::time_point now, int framesPerSecond) {
    if (taken_ == 0 || framesPerSecond != framesPerSecond_ || now < first_) {
        first_ = now;
        framesPerSecond_ = framesPerSecond;
        taken_ = 1;
        missed_ = 0;
        return 0;
    }
    ++taken_;
    // The moments from the first to this one, both included.
    const auto moments = static_cast<std::int64_t>(std::floor(
                             std::chrono::duration<double>(now - first_).count() * framesPerSecond)) +
                         1;
    const std::int64_t missed = std::max(missed_, moments - taken_);
    return missed - std::exchange(missed_, missed);
}

PictureLosses& pictureLosses() {
    static auto& losses = *new PictureLosses;
    return losses;
}

}  // namespace kx
