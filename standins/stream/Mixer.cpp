#include "standins/stream/Mixer.h"

#include <iostream>
#include <sstream>

#include "standins/base/ChildProcess.h"
#include "standins/base/StandinError.h"

namespace standins {
namespace {

using namespace std::chrono_literals;
using std::to_string;

constexpr auto stopCheckInterval = 50ms;
constexpr auto retryPause = 200ms;
constexpr char inputTimeoutMicroseconds[] = "5000000";
// The analysis ends once each input's sound and picture are known: at once from a copy that does not wait for
// a key frame, after the next key frame from one that does.
constexpr char keyFrameWaitMicroseconds[] = "4000000";

std::string filterGraph(const MixLayout& layout) {
    std::ostringstream graph;
    graph << "color=black:s=" << layout.width << 'x' << layout.height << ":r=" << layout.frameRate << "[v0];";
    std::string sounds;
    for (std::size_t index = 0; const MixLayout::Input& input : layout.inputs) {
        graph << '[' << index << ":v]scale=" << input.width << ':' << input.height << "[in" << index << "];"
              << "[v" << index << "][in" << index << "]overlay=" << input.left << ':' << input.top
              << (index == 0 ? ":shortest=1" : ":eof_action=pass") << "[v" << index + 1 << "];";
        sounds += '[' + to_string(index++) + ":a]";
    }
    graph << sounds << "amix=inputs=" << layout.inputs.size() << ":duration=first:normalize=0[a]";
    return graph.str();
}

std::vector<std::string> command(const MixLayout& layout) {
    std::vector<std::string> arguments{"ffmpeg", "-nostdin", "-v", "error"};
    const auto add = [&](std::initializer_list<std::string> more) {
        arguments.insert(arguments.end(), more);
    };
    // Each RTMP exchange of small messages would otherwise wait for the peer's delayed acknowledgement.
    const std::initializer_list<std::string> noDelay = {"-tcp_nodelay", "1"};
    for (const MixLayout::Input& input : layout.inputs) {
        add({"-rw_timeout", inputTimeoutMicroseconds, "-analyzeduration", keyFrameWaitMicroseconds,
             "-fpsprobesize", "0"});
        add(noDelay);
        // A decoder with a thread per frame holds back as many frames as it has threads, a second at 15 fps.
        add({"-threads", "1", "-i", input.url});
    }
    add({"-filter_complex", filterGraph(layout), "-map", "[v" + to_string(layout.inputs.size()) + ']', "-map",
         "[a]"});
    add({"-c:v", "libx264", "-preset", "ultrafast", "-tune", "zerolatency", "-pix_fmt", "yuv420p"});
    add({"-b:v", to_string(layout.bitrate), "-g", to_string(layout.frameRate), "-c:a", "aac"});
    add(noDelay);
    add({"-f", "flv", layout.targetUrl});
    return arguments;
}

void keepRunning(const std::stop_token& stop, const std::vector<std::string>& arguments) try {
    while (!stop.stop_requested()) {
        ChildProcess ffmpeg({.arguments = arguments});
        while (!ffmpeg.wait(stopCheckInterval)) {
            if (stop.stop_requested()) {
                ffmpeg.stop(SIGKILL);
                return;
            }
        }
        std::this_thread::sleep_for(retryPause);
    }
} catch (const StandinError& error) {
    std::cerr << "mixer: " << error.what() << '\n';
}

}  // namespace

Mixer::Mixer(const MixLayout& layout) : layout_(layout), thread_(keepRunning, command(layout)) {}

}  // namespace standins
