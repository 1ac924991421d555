/*
 * Tries the devices of a fixed table in order, front camera first, and stops at the first that
 * comes back unavailable. What a trial opens is local to it and is let go when the trial returns.
 */
#include "platform/capture/CaptureSources.h"

#include "platform/capture/Microphone.h"
#include "platform/capture/SourceSetting.h"
#include "platform/capture/Speaker.h"
#include "platform/capture/VideoSource.h"

namespace platform {
namespace {

constexpr int trialBlockFrames = 1024;

CaptureResult tryCamera(CameraPosition position) {
    std::shared_ptr<VideoSource> source;
    return openCameraSource({.position = position}, source);
}

CaptureResult tryScreen() {
    std::shared_ptr<VideoSource> source;
    return openScreenSource(source);
}

template <typename Device>
CaptureResult tryAudio() {
    // The temporary device lasts until the end of this statement, and the handler drops its
    // blocks.
    return Device().start({}, trialBlockFrames, [](auto...) {});
}

struct Trial {
    const char* device;
    CaptureResult (*run)();
};

constexpr Trial trials[] = {
    {"camera", [] { return tryCamera(CameraPosition::front); }},
    {"backCamera", [] { return tryCamera(CameraPosition::back); }},
    {"screen", tryScreen},
    {"microphone", tryAudio<Microphone>},
    {"speaker", tryAudio<Speaker>},
};

}  // namespace

CaptureResult checkCaptureSources() {
    for (const Trial& trial : trials) {
        const std::string source = SourceSetting(trial.device).value;
        if (source.empty() || source == "auto" || source == "none") {
            continue;
        }
        // Only unavailable ends the check. A busy or denied source passes, since its setting may
        // still be right.
        if (CaptureResult result = trial.run(); result.status == CaptureStatus::unavailable) {
            return result;
        }
    }
    return {};
}

}  // namespace platform
