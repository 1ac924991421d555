#include "framework/ve/engine/audio/AudioJitterBuffer.h"

#include "framework/ve/comp/jbmapa/Apa.h"
#include "framework/ve/engine/base/Log.h"

namespace AVE {
namespace {

std::uint32_t durationMs(std::size_t samples, AudioFormat format) {
    return static_cast<std::uint32_t>(samples * 1000 / format.channels / format.sampleRate);
}

}  // namespace

void AudioJitterBuffer::StretcherDeleter::operator()(apa_state_t* state) const {
    ae_apa_exit(&state);
}

AudioJitterBuffer::AudioJitterBuffer() {
    apa_state_t* state = nullptr;
    ae_apa_init(&state);
    stretcher_.reset(state);
    setFormat(speechFormat);
    // These hold until the first change of format, which restores the stretcher's defaults.
    ae_apa_set_complexity_options(state, 2, 1);
    ae_apa_set_quality(state, 1.0F, 4, 4);
}

AudioJitterBuffer::~AudioJitterBuffer() = default;

void AudioJitterBuffer::setFormat(AudioFormat format) {
    format_ = format;
    unframed_.clear();
    frames_.clear();
    // A rate that the stretcher refuses leaves it without one, and the sound then passes unstretched.
    ae_apa_reset(stretcher_.get());
    ae_apa_set_rate(stretcher_.get(), format.sampleRate, format.channels);
}

void AudioJitterBuffer::push(const platform::AudioBlock& sound, std::uint32_t timeMs) {
    if (!sound.format.isValid() || blockSamples(sound.format) == 0) {
        return;
    }
    if (sound.format != format_) {
        setFormat(sound.format);
    }
    timeMs -= durationMs(unframed_.size(), format_);
    unframed_.insert(unframed_.end(), sound.samples.begin(), sound.samples.end());
    for (; unframed_.size() >= blockSamples(format_); timeMs += blockDuration.count()) {
        frames_.push_back({takeFront(unframed_, blockSamples(format_)), timeMs});
    }
    if (depth() > maxDepth) {
        CLog::RT("[WARN] jitter -- %d ms of sound wait, drop the oldest.\n", depth().count());
        frames_.erase(frames_.begin(), frames_.end() - targetDepth / blockDuration);
    }
}

Samples AudioJitterBuffer::pull() {
    playing_ = playing_ || depth() >= targetDepth;
    if (!playing_) {
        return {};
    }
    for (; ready_.size() < blockSamples(playoutFormat) && !frames_.empty(); frames_.pop_front()) {
        chooseScale();
        const Samples converted = converter_.convert(stretch(std::move(frames_.front().samples)), format_);
        ready_.insert(ready_.end(), converted.begin(), converted.end());
        readyUntilMs_ = frames_.front().timeMs + blockDuration.count();
    }
    positionMs_ = readyUntilMs_ - durationMs(ready_.size(), playoutFormat);
    if (ready_.size() < blockSamples(playoutFormat)) {
        playing_ = false;
        ++breakCount_;
    }
    return takeFront(ready_, blockSamples(playoutFormat));
}

void AudioJitterBuffer::chooseScale() {
    if (depth() > deepDepth) {
        scale_ = Scale::faster;
    } else if (depth() <= shallowDepth) {
        scale_ = Scale::slower;
    } else if (scale_ == Scale::faster ? depth() <= targetDepth : depth() >= targetDepth) {
        scale_ = Scale::normal;
    }
    ae_apa_set_scale(stretcher_.get(), static_cast<int>(scale_));
}

Samples AudioJitterBuffer::stretch(Samples frame) {
    Samples stretched(2 * frame.size());
    const int length = static_cast<int>(frame.size());
    std::uint16_t count = 0;
    if (ae_apa_exec(stretcher_.get(), frame.data(), length, length, stretched.data(), &count) != apaOk) {
        return frame;
    }
    stretched.resize(count);
    return stretched;
}

}  // namespace AVE
