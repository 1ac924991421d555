// The values that cross the AV layer's interface. Its states and result codes are in net/States.h.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "framework/av/net/States.h"

namespace KELU::AV {

/// Interruptions that the layer mends by itself; none of them changes a stream's state.
enum class LiveEvent { playRetryStarted = 1, playResumed = 2, publishRetryStarted = 3, publishResumed = 4 };

using EventInfo = std::vector<std::pair<std::string, std::string>>;

enum class LiveStreamQuality { excellent = 0, good = 1, medium = 2, poor = 3, die = 4 };

enum class KeluVideoViewMode { letterBox = 0, clip = 1, stretch = 2 };

/// Bits of a publish's flag word. The stream service gets the whole word.
enum PublishFlag { publishWithMixing = 2, publishAsSingleAnchor = 4 };

enum class AudioDeviceType { input = 0, output = 1 };

struct DeviceInfo {
    std::string id;
    std::string name;
};

/// Where a published or mixed stream can be played. Up to ten addresses of each kind.
struct KeluStreamInfo {
    std::string streamID;  ///< Both ids are empty if they exceed 511 bytes.
    std::string mixStreamID;
    std::vector<std::string> rtmpURLs;
    std::vector<std::string> flvURLs;
    std::vector<std::string> hlsURLs;
};

/// One input of a mix, and its rectangle in the mixed picture. Later inputs lie above earlier ones.
struct MixStreamConfig {
    std::string streamID;
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};
using KeluMixStreamConfig = MixStreamConfig;

}  // namespace KELU::AV
