/*
 * Resamples a stream with libswresample and cuts the output so that its length follows from the
 * input's. The constructor feeds the filter silence ahead of the sound; process then collects what
 * the filter yields in ready_ and hands out the frames due by the running totals.
 */
#include "platform/media/Resampler.h"

#include "platform/media/Ffmpeg.h"

namespace platform {
namespace {

// More than the filter holds back at any pair of rates, counted in frames of the lower one.
constexpr int delayFrames = 24;

}  // namespace

Resampler::Resampler(AudioFormat from, AudioFormat to)
    : from_(from), to_(to), context_(ffmpeg::makeResampler(AV_SAMPLE_FMT_S16, from, to)) {
    if (context_ && from.sampleRate != to.sampleRate) {
        const int lowerRate = std::min(from.sampleRate, to.sampleRate);
        // Counted in input frames: 48000 to 16000 Hz takes 24 * 48000 / 16000 = 72, the way back
        // 24.
        swr_inject_silence(context_.get(),
                           static_cast<int>(av_rescale(delayFrames, from.sampleRate, lowerRate)));
    }
}

std::vector<std::int16_t> Resampler::process(std::span<const std::int16_t> samples) {
    if (!context_ || samples.empty()) {
        return {};
    }
    const int frameCount = static_cast<int>(samples.size()) / from_.channels;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(samples.data());
    ffmpeg::appendResampled(*context_, &bytes, frameCount, to_.channels, ready_);

    framesIn_ += frameCount;
    // Reckoned from the totals, so that rounding never adds up: from 44100 to 48000 Hz, blocks of
    // 100 frames give 108, then 217 - 108 = 109.
    const std::int64_t dueFrames = framesIn_ * to_.sampleRate / from_.sampleRate - framesOut_;
    framesOut_ += dueFrames;
    const std::int64_t dueSamples = dueFrames * to_.channels;
    if (const std::int64_t missing = dueSamples - std::ssize(ready_); missing > 0) {
        // Silence goes in front, which keeps the resampled sound in one piece. Any surplus stays
        // in ready_ for the next call.
        ready_.insert(ready_.begin(), missing, 0);
    }
    std::vector<std::int16_t> result(ready_.begin(), ready_.begin() + dueSamples);
    ready_.erase(ready_.begin(), ready_.begin() + dueSamples);
    return result;
}

}  // namespace platform
