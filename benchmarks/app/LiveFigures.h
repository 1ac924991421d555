// What going live from the camera at 720 x 1280 takes. The app runs in this process, beside the stand-ins.
#pragma once

#include "standins/world/World.h"

namespace bench {

struct LiveFigures {
    double startMs = 0;     ///< From the tap on "开始直播" to the first key frame at the ingest.
    double residentMb = 0;  ///< The most during the live's first seconds, with an audience.
};

/// Needs a QApplication. Throws std::runtime_error if the live does not start.
LiveFigures measureLive(standins::World& world);

}  // namespace bench
