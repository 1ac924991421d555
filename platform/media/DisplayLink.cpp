/*
 * Runs the tick as a PacedThread step of 1/60 s, with zero patience so that late ticks are
 * skipped.
 */
#include "platform/media/DisplayLink.h"

#include <utility>

namespace platform {

DisplayLink::DisplayLink(std::function<void(MediaClock::time_point)> tick)
    : thread_("display-link", {}, [tick = std::move(tick)](MediaClock::time_point due) {
          tick(due);
          return durationOf(1, ticksPerSecond);
      }) {}

}  // namespace platform
