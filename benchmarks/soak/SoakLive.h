// The app's half of the long live: it runs in a process of its own, so that its memory is measured apart
// from the stand-ins', and plays a solo live followed by one with a co-host. Main thread.
#pragma once

#include <chrono>
#include <filesystem>

namespace bench {

struct SoakLiveOptions {
    std::filesystem::path settingsOverlay;  ///< What points the app at the stand-ins.
    std::filesystem::path clip;             ///< Played as both camera and microphone.
    std::chrono::seconds halfLength;        ///< Of the solo live, and again of the link-mic live.
    std::filesystem::path figures;          ///< Written with one "group.figure=value" line for each figure.
};

/// Needs a QApplication. Throws std::runtime_error, or the driver's error, when the app does not follow.
void playSoakLive(const SoakLiveOptions& options);

}  // namespace bench
