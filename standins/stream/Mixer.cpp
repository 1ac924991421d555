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

namespace {

/// What the mixer's thread keeps from picture to picture: the publish, the canvas, each input's place in its
/// sound, and the mix's clock, which counts pictures and sample frames from the mixer's start.
class Production {
public:
    Production(const MixLayout& output, const std::stop_token& stop)
        : frameRate_(output.frameRate),
          publisher_(output.targetUrl, {output.width, output.height, output.frameRate, output.bitrate}, stop),
          canvas_(output.width, output.height) {}

    MixPublisher& publisher() { return publisher_; }
    Clock::time_point due() const {
        return start_ + std::chrono::microseconds(nextPicture_ * 1'000'000 / frameRate_);
    }

    /// Sends the sound up to the next picture's time, and the picture. A late wake-up skips the pictures
    /// that it missed rather than send them late.
    void produce(const std::vector<Mixer::Layer>& layers) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_);
        nextPicture_ = std::max(nextPicture_, elapsed.count() * frameRate_ / 1'000'000);
        const std::int64_t soundDue = nextPicture_ * MixPublisher::soundRateHz / frameRate_;
        // A publish before the lowest layer has a picture would show the viewers a black live.
        if (layers.front().input->picture()) {
            nextSound_ = std::max(nextSound_, soundDue - soundCatchUpBlocks * MixPublisher::soundBlockFrames);
            sendSound(layers, soundDue);
            sendPicture(layers);
        } else {
            nextSound_ = soundDue;
        }
        ++nextPicture_;
    }

private:
    void sendSound(const std::vector<Mixer::Layer>& layers, std::int64_t until) {
        // Each input is heard once, however many layers show it.
        std::vector<std::shared_ptr<MixInput>> heard;
        for (const Mixer::Layer& layer : layers) {
            if (std::ranges::find(heard, layer.input) == heard.end()) {
                heard.push_back(layer.input);
            }
        }
        std::erase_if(cursors_, [&](const auto& entry) {
            return std::ranges::find(heard, entry.first) == heard.end();
        });
        for (; nextSound_ + MixPublisher::soundBlockFrames <= until;
             nextSound_ += MixPublisher::soundBlockFrames) {
            std::ranges::fill(block_, 0.0F);
            for (const std::shared_ptr<MixInput>& input : heard) {
                input->addSound(block_, cursors_[input]);
            }
            publisher_.sendSound(block_, nextSound_);
        }
    }

    void sendPicture(const std::vector<Mixer::Layer>& layers) {
        std::vector<MixCanvas::Layer> pictures;
        std::vector<SharedPicture> held;
        for (const Mixer::Layer& layer : layers) {
            held.push_back(layer.input->picture());
            pictures.push_back({held.back().get(), layer.place.left, layer.place.top, layer.place.width,
                                layer.place.height});
        }
        if (const FramePtr picture = canvas_.compose(pictures)) {
            publisher_.sendPicture(*picture, nextPicture_);
        }
    }

    const int frameRate_;
    MixPublisher publisher_;
    MixCanvas canvas_;
    std::map<std::shared_ptr<MixInput>, MixInput::SoundCursor> cursors_;
    std::vector<float> block_ = std::vector<float>(static_cast<std::size_t>(MixPublisher::soundBlockFrames) *
                                                   MixInput::soundChannels);
    const Clock::time_point start_ = Clock::now();
    std::int64_t nextPicture_ = 0;
    std::int64_t nextSound_ = 0;
};

}  // namespace

void Mixer::run(const std::stop_token& stop) {
    // The encoders would greet every mix with their settings; a process that has set a quieter level keeps
    // it.
    static std::once_flag quiet;
    std::call_once(quiet, [] {
        if (av_log_get_level() > AV_LOG_ERROR) {
            av_log_set_level(AV_LOG_ERROR);
        }
    });
    Production production(layout(), stop);
    if (!production.publisher().usable()) {
        std::cerr << "mixer: no H.264 or AAC encoder\n";
        return;
    }
    while (!stop.stop_requested()) {
        // The publish starts before the lowest layer's first picture, so that it is ready when that comes.
        if (!production.publisher().connected() && !production.publisher().connect()) {
            pauseUntil(stop, Clock::now() + retryPause);
            continue;
        }
        if (pauseUntil(stop, production.due())) {
            production.produce(layers());
        }
    }
}

}  // namespace standins
