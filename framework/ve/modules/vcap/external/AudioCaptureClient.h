// Gathers an app's two sound streams, as they come on any thread, and gives them out mixed, 20 ms at a time.
#pragma once

#include <deque>
#include <mutex>
#include <optional>

#include "framework/ve/engine/audio/Samples.h"
#include "framework/ve/engine/base/MemDataBlock.h"
#include "framework/ve/modules/vcap/plugins/MediaCapture.h"

namespace AVE {

class AudioCaptureClient : public AudioCaptureCallback {
public:
    struct Block {
        platform::AudioBlock sound;
        Ticks time;  ///< Of its first sample, on the app's time line.
    };

    /// Each stream keeps its newest second.
    void OnCapturedAudioData(std::span<const std::uint8_t> data, const AudioCaptureFormat& format,
                             AudioBufferType type, double timestampMs) override;

    /// Nothing while the primary stream has less than a block.
    std::optional<Block> Pull();
    void Reset();

private:
    Ticks durationOf(std::size_t samples) const;

    std::mutex mutex_;
    AudioFormat format_;
    std::deque<std::int16_t> primary_;
    Ticks primaryEnd_{};
    std::optional<SoundConverter> secondToPrimary_;  ///< Empty until the primary stream has told its format.
    std::deque<std::int16_t> second_;
};

}  // namespace AVE
