// Evens out the arrival of one channel's decoded sound. It keeps its depth near a target by playing a
// little faster or slower, at the same pitch. Its owner locks it.
#pragma once

#include <deque>
#include <memory>
#include <optional>

#include "framework/ve/engine/audio/Samples.h"

namespace AVE {

struct apa_state_t;

class AudioJitterBuffer {
public:
    /// Playing starts, and a correction ends, at the target.
    static constexpr std::chrono::milliseconds targetDepth{120};
    static constexpr std::chrono::milliseconds shallowDepth{40};
    static constexpr std::chrono::milliseconds deepDepth{260};
    /// Beyond this the oldest sound is dropped, down to the target.
    static constexpr std::chrono::milliseconds maxDepth{3000};

    /// The output's length in percent of the input's.
    enum class Scale { faster = 90, normal = 100, slower = 120 };

    AudioJitterBuffer();
    ~AudioJitterBuffer();

    void push(const platform::AudioBlock& sound, std::uint32_t timeMs);

    /// One block in playoutFormat; less, or nothing, while the buffer runs dry and fills again.
    Samples pull();

    /// The stream time that play-out has reached; nothing before it has begun.
    std::optional<std::uint32_t> positionMs() const { return positionMs_; }
    std::chrono::milliseconds depth() const { return blockDuration * std::ssize(frames_); }
    bool isPlaying() const { return playing_; }
    std::uint32_t breakCount() const { return breakCount_; }

private:
    struct Frame {
        Samples samples;
        std::uint32_t timeMs = 0;
    };
    struct StretcherDeleter {
        void operator()(apa_state_t* state) const;
    };

    void setFormat(AudioFormat format);
    void chooseScale();
    Samples stretch(Samples frame);

    AudioFormat format_{0, 0};
    std::deque<std::int16_t> unframed_;
    std::deque<Frame> frames_;
    std::unique_ptr<apa_state_t, StretcherDeleter> stretcher_;
    Scale scale_ = Scale::normal;
    SoundConverter converter_{playoutFormat};
    std::deque<std::int16_t> ready_;
    std::uint32_t readyUntilMs_ = 0;
    std::optional<std::uint32_t> positionMs_;
    bool playing_ = false;
    std::uint32_t breakCount_ = 0;
};

}  // namespace AVE
