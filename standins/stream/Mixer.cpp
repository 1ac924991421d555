#include "standins/stream/Mixer.h"

#include <algorithm>
#include <condition_variable>
#include <iostream>

#include "standins/stream/MediaHandles.h"
#include "standins/stream/MixCanvas.h"
#include "standins/stream/MixPublisher.h"

namespace standins {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

/// Before the publish starts again after the target refused it.
constexpr auto retryPause = 200ms;
/// How often it looks whether the lowest layer has its first picture.
constexpr auto pictureCheckInterval = 10ms;
/// Sound further behind than this, after the thread woke late, skips ahead instead of catching up: about
/// half a second.
constexpr std::int64_t soundCatchUpBlocks = 20;
static_assert(MixInput::soundRateHz == MixPublisher::soundRateHz);

/// Waits, unless asked to stop; false if asked.
bool pauseUntil(const std::stop_token& stop, Clock::time_point end) {
    std::mutex mutex;
    std::condition_variable_any never;
    std::unique_lock lock(mutex);
    never.wait_until(lock, stop, end, [] { return false; });
    return !stop.stop_requested();
}

}  // namespace

/// The layers of `layout`: its inputs from `inputs`, else from `current`, else opened now.
std::vector<Mixer::Layer> Mixer::layersOf(const MixLayout& layout, const Inputs& inputs,
                                          const std::vector<Layer>& current) {
    std::vector<Layer> layers;
    for (const MixLayout::Input& place : layout.inputs) {
        std::shared_ptr<MixInput> input;
        if (const auto given = inputs.find(place.url); given != inputs.end()) {
            input = given->second;
        } else if (const auto kept = std::ranges::find(current, place.url,
                                                       [](const Layer& layer) { return layer.input->url(); });
                   kept != current.end()) {
            input = kept->input;
        } else {
            input = std::make_shared<MixInput>(place.url);
        }
        layers.push_back({std::move(input), place});
    }
    return layers;
}

Mixer::Mixer(const MixLayout& layout, const Inputs& inputs)
    : layout_(layout),
      layers_(layersOf(layout, inputs, {})),
      thread_([this](const std::stop_token& stop) { run(stop); }) {}

Mixer::~Mixer() = default;

std::string Mixer::baseUrl() const {
    const std::lock_guard lock(mutex_);
    return layout_.inputs.front().url;
}

MixLayout Mixer::layout() const {
    const std::lock_guard lock(mutex_);
    return layout_;
}

void Mixer::change(const MixLayout& layout, const Inputs& inputs) {
    const std::lock_guard lock(mutex_);
    layers_ = layersOf(layout, inputs, layers_);
    layout_ = layout;
}

std::vector<Mixer::Layer> Mixer::layers() const {
    const std::lock_guard lock(mutex_);
    return layers_;
}

void Mixer::run(const std::stop_token& stop) {
    // The encoders would greet every mix with their settings; a process that has set a quieter level keeps
    // it.
    static std::once_flag quiet;
    std::call_once(quiet, [] {
        if (av_log_get_level() > AV_LOG_ERROR) {
            av_log_set_level(AV_LOG_ERROR);
        }
    });
    const MixLayout output = layout();
    MixPublisher publisher(output.targetUrl, {output.width, output.height, output.frameRate, output.bitrate},
                           stop);
    if (!publisher.usable()) {
        std::cerr << "mixer: no H.264 or AAC encoder\n";
        return;
    }
    MixCanvas canvas(output.width, output.height);
    const Clock::time_point start = Clock::now();
    const auto pictureAt = [&](Clock::time_point time) {
        return std::chrono::duration_cast<std::chrono::microseconds>(time - start).count() *
               output.frameRate / 1'000'000;
    };
    const auto timeOf = [&](std::int64_t picture) {
        return start + std::chrono::microseconds(picture * 1'000'000 / output.frameRate);
    };
    std::map<std::shared_ptr<MixInput>, MixInput::SoundCursor> cursors;
    std::vector<float> block(static_cast<std::size_t>(MixPublisher::soundBlockFrames) *
                             MixInput::soundChannels);
    std::int64_t nextPicture = 0;
    std::int64_t nextSound = 0;
    while (!stop.stop_requested()) {
        const std::vector<Layer> layers = this->layers();
        if (!publisher.connected()) {
            // A publish before the lowest layer has a picture would show the viewers a black live.
            if (!layers.front().input->picture()) {
                pauseUntil(stop, Clock::now() + pictureCheckInterval);
                continue;
            }
            const Clock::time_point now = Clock::now();
            if (!publisher.connect(
                    std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count())) {
                pauseUntil(stop, Clock::now() + retryPause);
                continue;
            }
            nextPicture = std::max(nextPicture, pictureAt(now));
        }
        if (!pauseUntil(stop, timeOf(nextPicture))) {
            break;
        }
        // A late wake-up skips the pictures that it missed rather than send them late.
        nextPicture = std::max(nextPicture, pictureAt(Clock::now()));
        const std::int64_t soundDue = nextPicture * MixPublisher::soundRateHz / output.frameRate;
        nextSound = std::max(nextSound, soundDue - soundCatchUpBlocks * MixPublisher::soundBlockFrames);
        // Each input is heard once, however many layers show it.
        std::vector<std::shared_ptr<MixInput>> heard;
        for (const Layer& layer : layers) {
            if (std::ranges::find(heard, layer.input) == heard.end()) {
                heard.push_back(layer.input);
            }
        }
        std::erase_if(
            cursors, [&](const auto& entry) { return std::ranges::find(heard, entry.first) == heard.end(); });
        for (; nextSound + MixPublisher::soundBlockFrames <= soundDue && publisher.connected();
             nextSound += MixPublisher::soundBlockFrames) {
            std::ranges::fill(block, 0.0F);
            for (const std::shared_ptr<MixInput>& input : heard) {
                input->addSound(block, cursors[input]);
            }
            publisher.sendSound(block, nextSound);
        }
        std::vector<MixCanvas::Layer> pictures;
        std::vector<SharedPicture> held;
        for (const Layer& layer : layers) {
            held.push_back(layer.input->picture());
            pictures.push_back({held.back().get(), layer.place.left, layer.place.top, layer.place.width,
                                layer.place.height});
        }
        if (const FramePtr picture = canvas.compose(pictures); picture && publisher.connected()) {
            publisher.sendPicture(*picture, nextPicture);
        }
        ++nextPicture;
    }
}

}  // namespace standins
