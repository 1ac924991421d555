// Figures read from a recording as ffprobe reports it, and so as a viewer's player meets it: the sender's
// own counters and stamps play no part. Any thread.
#pragma once

#include "tests/support/media/Recording.h"

namespace bench {

/// The most bytes of the track's packets whose presentation times lie within any one window of that
/// length.
double largestWindowBytes(const test::Recording::Track& track, double windowSeconds);

/// From the recording's first sound to its first picture that a player can show, a key frame; negative when
/// the picture came first, and NaN when either is missing.
double firstPictureAfterSoundMs(const test::Recording::Track& video, const test::Recording::Track& audio);

/// Of two times from first sound to first picture, the one farther from both starting together: a picture
/// well ahead of its sound misses as much as one that comes late. NaN, a live without one of them, is worst.
double worseFirstPictureMs(double firstMs, double secondMs);

/// The pictures over the recording's length, from its first packet of either kind to its last.
double picturesPerSecond(const test::Recording::Track& video, const test::Recording::Track& audio);

}  // namespace bench
