// How far sound and picture of a recording drift apart, for a camera that flashes and a microphone that beeps
// in step: the offset between the two at the recording's start, against the offset at its end. Any thread.
#pragma once

#include <filesystem>
#include <string>

namespace bench {

struct DriftFigures {
    double startOffsetMs = 0;  ///< Beep minus flash, over the first stretch.
    double endOffsetMs = 0;    ///< Over the last stretch.
    double driftMs() const { return endOffsetMs - startOffsetMs; }
};

/// Throws std::runtime_error if the file does not decode, or shows too few flashes with their beeps.
DriftFigures measureDrift(const std::filesystem::path& recording, int beepHz);

}  // namespace bench
