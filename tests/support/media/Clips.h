// Media files for tests, made by the ffmpeg command in a scratch folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/media/SampleBuffer.h"

namespace test {

struct Clip {
    enum class Picture {
        none,
        quadrants,  ///< Red, green above blue, white: "RGBW" to quadrantsOf().
        moving,     ///< Busy enough to use up a bitrate.
        flashes,    ///< White for the first fifth of every second, else black.
        noise,      ///< Grey under fresh noise in every picture, which takes any bitrate that it is given.
    };
    enum class Sound {
        none,
        tone,
        beeps,  ///< The tone for the first fifth of every second, else silence.
    };

    Picture picture = Picture::quadrants;
    platform::Size size{640, 360};
    int frameRate = 30;  ///< A key frame comes every second.
    Sound sound = Sound::tone;
    int toneHz = 1000;
    platform::AudioFormat audioFormat;
    double seconds = 2;
    /// "mp4" and "flv" hold H.264 and AAC. "wav" takes no picture; "png" and "jpg" take no sound.
    std::string extension = "mp4";
};

/// Throws std::runtime_error if ffmpeg fails.
std::filesystem::path makeClip(const Clip& clip = {});

/// Runs ffmpeg with these arguments and gives its standard output. Throws std::runtime_error if it fails.
std::string runFfmpeg(const std::vector<std::string>& arguments);

}  // namespace test
