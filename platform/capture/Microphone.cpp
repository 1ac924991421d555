/*
 * Records by calling a source function once for each block on a paced thread, then passing the
 * block to the audio session and to the handler. start() chooses the source from the setting: the
 * sound server, a tone, silence or a file. A source that waits for a device sets the pace itself;
 * the others return at once and leave the pace to the thread.
 */
#include "platform/capture/Microphone.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/capture/AudioSession.h"
#include "platform/capture/PulseStream.h"
#include "platform/capture/SoundFile.h"
#include "platform/capture/SourceSetting.h"

namespace platform {
namespace {

constexpr int toneHz = 440;
constexpr double toneAmplitude = 4000;

/// Fills a silent block. Returns whether it waited for a device, which then sets the pace.
using Source = std::function<bool(std::span<std::int16_t>, MediaClock::time_point)>;

Source tone(AudioFormat format) {
    return [format, frame = std::int64_t{0}](std::span<std::int16_t> samples,
                                             MediaClock::time_point) mutable {
        // The count wraps after one second, which holds 440 whole waves, so the tone goes on
        // without a jump and the number stays small.
        for (auto next = samples.begin(); next != samples.end(); frame = (frame + 1) % format.sampleRate) {
            const double phase = 2 * std::numbers::pi * toneHz * frame / format.sampleRate;
            next = std::fill_n(next, format.channels,
                               static_cast<std::int16_t>(toneAmplitude * std::sin(phase)));
        }
        return false;
    };
}

Source silence() {
    return [](auto, auto) { return false; };
}

Source openSource(const std::string& name, AudioFormat format, int framesPerBlock, std::string& problem) {
    if (PulseStream::isNamedBy(name)) {
        if (auto stream =
                PulseStream::open(name, PulseStream::Direction::record, format, framesPerBlock, problem)) {
            // Shared, because a std::function must be copyable.
            return [stream](auto samples, auto) { return stream->read(samples); };
        }
        // Only "auto" falls back to the tone; a server asked for by name fails with its reason.
        return name == "auto" ? tone(format) : nullptr;
    }
    if (name == "tone") {
        return tone(format);
    }
    if (name == "silence") {
        return silence();
    }
    if (name == "none") {
        problem = "it is switched off";
    } else if (auto input = MediaInput::openFile(name, AVMEDIA_TYPE_AUDIO, problem)) {
        return [file = std::make_shared<SoundFile>(std::move(input), name, format)](auto samples, auto time) {
            file->read(samples, time);
            return false;
        };
    }
    return nullptr;
}

}  // namespace

CaptureResult Microphone::start(AudioFormat format, int framesPerBlock, Handler handler,
                                WhenSwitchedOff whenSwitchedOff) {
    // Comes first, so the old handler has ended before anything else, and a failed start leaves
    // the microphone stopped.
    stop();
    if (CaptureResult permitted = checkPermission(Permission::microphone, "microphone"); !permitted) {
        return permitted;
    }
    const SourceSetting setting("microphone");
    std::string problem = "no such sound format";
    const bool sound = format.isValid() && framesPerBlock > 0;
    const bool standsIn = setting.isSwitchedOff() && whenSwitchedOff == WhenSwitchedOff::standIn;
    Source source = !sound     ? nullptr
                    : standsIn ? silence()
                               : openSource(setting.value, format, framesPerBlock, problem);
    if (!source) {
        return setting.unusable(problem);
    }
    const MediaClock::duration blockTime = durationOf(framesPerBlock, format.sampleRate);
    thread_.emplace("microphone", longestAudioCatchUp,
                    [source = std::move(source), handler = std::move(handler), format, blockTime,
                     block = std::vector<std::int16_t>(framesPerBlock * format.channels)](auto due) mutable {
                        // The block is reused, so the last samples are wiped; silence() relies on
                        // this and writes nothing.
                        std::ranges::fill(block, 0);
                        const bool waited = source(block, due);
                        const MediaClock::time_point now = MediaClock::now();
                        audioSession().recorded.notify(block, format);
                        // A device's block is complete only now, so its first sample is one block
                        // older: 10 ms for 480 frames at 48000 Hz.
                        handler(block, waited ? now - blockTime : due);
                        return waited ? now - due : blockTime;
                    });
    return standsIn ? setting.standIn("microphone") : CaptureResult();
}

}  // namespace platform
