/*
 * Turns a description of a clip into ffmpeg arguments and runs them. Picture and sound come from
 * ffmpeg's own generators, so no sample files are needed. The extension decides which inputs and
 * encoders are added, and runFfmpeg() turns a failed run into an exception.
 */
#include "tests/support/media/Clips.h"

#include <stdexcept>

#include "standins/base/ChildProcess.h"
#include "tests/support/Sandbox.h"

namespace test {
namespace {

using std::to_string;

std::string pictureGraph(const Clip& clip) {
    const std::string shape = "s=" + to_string(clip.size.width) + "x" + to_string(clip.size.height) +
                              ":r=" + to_string(clip.frameRate);
    switch (clip.picture) {
    case Clip::Picture::moving: return "testsrc2=" + shape;
    // At 30 fps, frames 0 to 5 of each second are white. The limit is just under 0.2 so that frame
    // 6, at 0.2 s, is black whatever the rounding.
    case Clip::Picture::flashes: return "color=black:" + shape + ",negate=enable='lt(mod(t,1),0.199)'";
    case Clip::Picture::noise: return "color=gray:" + shape + ",noise=alls=8:allf=t";
    default:
        return "color=white:" + shape +
               ",drawbox=0:0:iw/2:ih/2:red:fill,drawbox=iw/2:0:iw/2:ih/2:lime:fill"
               ",drawbox=0:ih/2:iw/2:ih/2:blue:fill";
    }
}

std::string soundGraph(const Clip& clip) {
    // The gate is a factor of 1 or 0 on the sine. The quotes around the whole expression keep its
    // commas from being read as the end of the filter.
    const std::string gate = clip.sound == Clip::Sound::beeps ? "*lt(mod(t,1),0.2)" : "";
    return "aevalsrc='0.4*sin(2*PI*" + to_string(clip.toneHz) + "*t)" + gate +
           "':s=" + to_string(clip.audioFormat.sampleRate);
}

}  // namespace

std::filesystem::path makeClip(const Clip& clip) {
    const bool isStill = clip.extension == "png" || clip.extension == "jpg";
    const bool isWave = clip.extension == "wav";
    std::vector<std::string> arguments;
    const auto add = [&](std::initializer_list<std::string> more) {
        arguments.insert(arguments.end(), more);
    };
    if (clip.picture != Clip::Picture::none && !isWave) {
        add({"-f", "lavfi", "-i", pictureGraph(clip)});
    }
    if (clip.sound != Clip::Sound::none && !isStill) {
        add({"-f", "lavfi", "-i", soundGraph(clip), "-ac", to_string(clip.audioFormat.channels)});
    }
    if (isStill) {
        add({"-frames:v", "1"});
    } else if (!isWave) {
        add({"-c:v", "libx264", "-preset", "ultrafast", "-threads", "1", "-pix_fmt", "yuv420p", "-g",
             to_string(clip.frameRate), "-c:a", "aac"});
    }
    const std::filesystem::path file = scratchFolder() / ("clip." + clip.extension);
    // The generators never end by themselves, so the output's length has to be limited here.
    add({"-t", to_string(clip.seconds), file});
    runFfmpeg(arguments);
    return file;
}

std::string runFfmpeg(const std::vector<std::string>& arguments) {
    // Without -nostdin ffmpeg could read the test's own input, and without -y it would not
    // overwrite an existing file.
    std::vector<std::string> command{"ffmpeg", "-nostdin", "-v", "error", "-y"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    standins::ProgramResult result = standins::runProgram(command);
    if (result.status != 0) {
        throw std::runtime_error("ffmpeg failed: " + result.errors);
    }
    return std::move(result.output);
}

}  // namespace test
