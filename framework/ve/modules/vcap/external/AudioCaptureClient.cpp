/*
 * Queues the app's 16-bit sound and hands it out in blocks of one size. Bytes are decoded before
 * the lock is taken; the primary stream is queued as it is, the second after conversion to the
 * primary's format. Pull then takes equal counts from both and mixes them. One mutex guards the
 * queues, the format and the end time.
 */
#include "framework/ve/modules/vcap/external/AudioCaptureClient.h"

#include "framework/ve/engine/base/Log.h"
#include "framework/ve/modules/vcap/external/FrameClients.h"

namespace AVE {
namespace {

constexpr int minSampleRate = 8000;
constexpr int maxSampleRate = 192'000;
constexpr int maxChannels = 8;

Samples samplesOf(std::span<const std::uint8_t> data, const AudioCaptureFormat& format) {
    // Keeps whole frames only: 11 bytes of stereo hold 5 samples, of which 4 are used.
    Samples samples(data.size() / 2 / format.channels * format.channels);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // For little-endian data !big_endian is 1, so the high byte is the second of the two.
        samples[i] = static_cast<std::int16_t>(data[2 * i + !format.big_endian] << 8 |
                                               data[2 * i + format.big_endian]);
    }
    return samples;
}

void appendWithinOneSecond(std::deque<std::int16_t>& ring, const Samples& samples, AudioFormat format) {
    ring.insert(ring.end(), samples.begin(), samples.end());
    // Signed, since a ring that is not full gives a negative excess. Stereo at 48000 Hz may hold
    // 96000 samples.
    const std::ptrdiff_t excess = std::ssize(ring) - format.sampleRate * format.channels;
    ring.erase(ring.begin(), ring.begin() + std::max<std::ptrdiff_t>(excess, 0));
}

}  // namespace

void AudioCaptureClient::OnCapturedAudioData(std::span<const std::uint8_t> data,
                                             const AudioCaptureFormat& format, AudioBufferType type,
                                             double timestampMs) {
    if (format.bits_per_sample != 16) {
        CLog::RT("[INFO] avcap external -- only accept 16 bit \n");
        return;
    }
    if (format.sample_rate < minSampleRate || format.sample_rate > maxSampleRate || format.channels < 1 ||
        format.channels > maxChannels) {
        return;
    }
    const AudioFormat own{format.sample_rate, format.channels};
    const Samples samples = samplesOf(data, format);
    const std::lock_guard lock(mutex_);
    if (type != AudioBufferType::primary) {
        if (secondToPrimary_) {
            appendWithinOneSecond(second_, secondToPrimary_->convert(samples, own), format_);
        }
        return;
    }
    // Samples queued in the old format could be neither mixed nor timed with the new ones, so both
    // queues start afresh.
    if (!secondToPrimary_ || own != format_) {
        format_ = own;
        secondToPrimary_.emplace(own);
        primary_.clear();
        second_.clear();
    }
    appendWithinOneSecond(primary_, samples, format_);
    primaryEnd_ = ticksOfMs(timestampMs) + durationOf(samples.size());
}

std::optional<AudioCaptureClient::Block> AudioCaptureClient::Pull() {
    const std::lock_guard lock(mutex_);
    const std::size_t count = blockSamples(format_);
    if (primary_.size() < count) {
        return std::nullopt;
    }
    // Counting back from the end gives the right time even after old samples were cut from the
    // front.
    const Ticks time = primaryEnd_ - durationOf(primary_.size());
    Samples samples = takeFront(primary_, count);
    // A second stream with less than a block waits in its queue, and the primary goes out alone.
    if (second_.size() >= count) {
        mixInto(samples, takeFront(second_, count));
    }
    return Block{{format_, std::move(samples)}, time};
}

void AudioCaptureClient::Reset() {
    const std::lock_guard lock(mutex_);
    primary_.clear();
    second_.clear();
}

Ticks AudioCaptureClient::durationOf(std::size_t samples) const {
    // Turns to Ticks before dividing by the rate, to keep fractions of a second: 960 stereo
    // samples at 48000 Hz give 10 ms.
    return Ticks(std::chrono::seconds{samples / format_.channels}) / format_.sampleRate;
}

}  // namespace AVE
