#include "platform/capture/Speaker.h"

#include <algorithm>
#include <utility>

#include "platform/capture/AudioSession.h"
#include "platform/capture/PulseStream.h"
#include "platform/capture/SourceSetting.h"

namespace platform {

CaptureResult Speaker::start(AudioFormat format, int framesPerBlock, Renderer renderer) {
    stop();
    const SourceSetting setting("speaker");
    if (!format.isValid() || framesPerBlock <= 0) {
        return setting.unusable("no such sound format");
    }
    std::string problem = setting.value == "none" ? "it is switched off" : "there is no such speaker";
    std::shared_ptr<PulseStream> stream;
    if (PulseStream::isNamedBy(setting.value)) {
        stream =
            PulseStream::open(setting.value, PulseStream::Direction::play, format, framesPerBlock, problem);
    }
    if (!stream && setting.value != "auto" && setting.value != "silence") {
        return setting.unusable(problem);
    }
    const MediaClock::duration blockTime = durationOf(framesPerBlock, format.sampleRate);
    thread_.emplace("speaker", longestAudioCatchUp,
                    [stream, renderer = std::move(renderer), format, blockTime,
                     block = std::vector<std::int16_t>(framesPerBlock * format.channels)](auto due) mutable {
                        std::ranges::fill(block, 0);
                        renderer(block);
                        audioSession().played.notify(block, format);
                        const bool waited = stream && stream->write(block);
                        return waited ? MediaClock::now() - due : blockTime;
                    });
    return {};
}

}  // namespace platform
