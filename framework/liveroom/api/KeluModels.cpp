/*
 * Holds the version constants and turns a preset number into a full configuration, using one size
 * for both encoding and capture.
 */
#include <array>

#include <KeluLiveRoom/KeluModels.h>

const char KeluLiveRoomVersionString[] = "@(#)PROGRAM:KeluLiveRoom  PROJECT:KeluLiveRoom-1\n";
const double KeluLiveRoomVersionNumber = 1.0;

KeluAVConfig KeluAVConfig::presetConfigOf(int preset) {
    struct Preset {
        platform::Size size;
        int bitrate;
    };
    constexpr int fps = 15;
    constexpr std::array<Preset, 5> presets{{
        {{240, 320}, 250000},
        {{288, 352}, 300000},
        {{360, 640}, 480000},
        {{360, 640}, 600000},
        {{720, 1280}, 800000},
    }};

    // Outside 0 to 4 the default configuration is returned. Preset 2 gives 360 by 640 at 480000.
    if (preset < 0 || preset >= std::ssize(presets)) {
        return {};
    }
    const auto& [size, bitrate] = presets[preset];
    return {fps, bitrate, size, size};
}
