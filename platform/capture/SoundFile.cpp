#include "platform/capture/SoundFile.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/media/PacedThread.h"

namespace platform {
namespace {

constexpr std::chrono::milliseconds largestDrift{40};
constexpr std::int64_t nanosecondsPerSecond = 1'000'000'000;

}  // namespace

SoundFile::SoundFile(std::unique_ptr<MediaInput> input, const std::string& path, AudioFormat format)
    : input_(std::move(input)),
      playhead_(Playhead::of(path)),
      format_(format),
      framesPerRound_(std::max<std::int64_t>(framesIn(input_->length()), 1)) {}

void SoundFile::read(std::span<std::int16_t> samples, MediaClock::time_point time) {
    const std::int64_t due = framesIn(playhead_->elapsedAt(time));
    if (!cursor_ || std::abs(due - *cursor_) > framesIn(largestDrift)) {
        cursor_ = due;
        rewindTo(due % framesPerRound_);
    }
    while (!samples.empty()) {
        const std::int64_t frames = std::min<std::int64_t>(std::ssize(samples) / format_.channels,
                                                           framesPerRound_ - *cursor_ % framesPerRound_);
        take(samples.first(frames * format_.channels));
        samples = samples.subspan(frames * format_.channels);
        *cursor_ += frames;
        if (*cursor_ % framesPerRound_ == 0) {
            rewindTo(0);
        }
    }
}

std::int64_t SoundFile::framesIn(MediaClock::duration time) const {
    return av_rescale(std::chrono::nanoseconds(time).count(), format_.sampleRate, nanosecondsPerSecond);
}

void SoundFile::rewindTo(std::int64_t frame) {
    input_->seek(durationOf(frame, format_.sampleRate));
    converter_ = {};
    while (const ffmpeg::Frame decoded = input_->readFrame()) {
        decoded_.clear();
        converter_.append(*decoded, format_, decoded_);
        const std::int64_t lateFrames =
            std::min(framesIn(input_->positionOf(*decoded)) - frame, framesPerRound_);
        const std::int64_t lateSamples = lateFrames * format_.channels;
        if (lateSamples >= 0) {
            decoded_.insert(decoded_.begin(), lateSamples, 0);
            return;
        }
        if (-lateSamples < std::ssize(decoded_)) {
            decoded_.erase(decoded_.begin(), decoded_.begin() - lateSamples);
            return;
        }
    }
    decoded_.clear();
}

// Where the sound ends before the picture does, the block stays silent.
void SoundFile::take(std::span<std::int16_t> samples) {
    while (decoded_.size() < samples.size()) {
        const ffmpeg::Frame frame = input_->readFrame();
        if (!frame) {
            break;
        }
        converter_.append(*frame, format_, decoded_);
    }
    const auto end = decoded_.begin() + std::min(std::ssize(decoded_), std::ssize(samples));
    std::copy(decoded_.begin(), end, samples.begin());
    decoded_.erase(decoded_.begin(), end);
}

}  // namespace platform
