// What stands behind the devices is chosen by the settings, which are read whenever one starts. Any thread.
//
//   capture.camera      "auto" (a V4L2 device if there is one, else "generated"), "generated", "none",
//                       "/dev/videoN", or a video file
//   capture.backCamera  the same; empty means as capture.camera
//   capture.screen      "auto" ($DISPLAY if set, else "generated"), an X11 display such as ":0", or as a
//                       camera
//   capture.microphone  "auto" (PulseAudio if it runs, else "tone"), "pulse", "pulse:SOURCE", "tone",
//                       "silence", "none", or a media file
//   capture.speaker     "auto" (PulseAudio if it runs, else "silence"), "pulse", "pulse:SINK", "silence",
//                       "none"
//
// Files play in real time and in a loop; one file as camera and microphone plays in step. "none" switches a
// source off: it is refused, unless its caller asks for a stand-in (WhenSwitchedOff), which runs as the
// source would, in silence or in black.
#pragma once

#include "platform/capture/CaptureResult.h"

namespace platform {

/// For a program's start-up: opens each source that the settings name, other than "auto" and "none", and
/// reports the first that is unusable.
CaptureResult checkCaptureSources();

}  // namespace platform
