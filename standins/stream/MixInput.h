// One stream that mixes may show. It plays the stream from the media server as soon as the stream is listed,
// before its publisher starts, so that it has the stream from its first key frame on; it keeps the latest
// picture and the last moments of sound. A layout that takes the stream in then shows it at once, with no
// wait for the stream's next key frame. It plays again whenever the stream ends or the connection fails.
//
// Its methods may be called from any thread; it reads and decodes on a thread of its own.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>

struct AVFrame;

namespace standins {

class ChildLog;

class MixInput {
public:
    /// The sound that it keeps: interleaved stereo float samples at this rate.
    static constexpr int soundRateHz = 44100;
    static constexpr int soundChannels = 2;

    /// Where a reader of its sound is: the number of sample frames that the input had produced before the
    /// next one it reads. Each mix keeps its own, so that two mixes of one stream both hear all of it.
    struct SoundCursor {
        std::int64_t next = -1;  ///< Below 0 until the first read.
    };

    explicit MixInput(std::string url);
    MixInput(const MixInput&) = delete;
    MixInput& operator=(const MixInput&) = delete;
    ~MixInput();

    const std::string& url() const { return url_; }
    /// The latest picture decoded so far, in whichever size and format the stream has; null before the first.
    std::shared_ptr<const AVFrame> picture() const;
    /// Adds the next `mix.size() / soundChannels` sample frames of its sound to `mix` and moves the cursor
    /// past them. While it has too few, it adds nothing and leaves the cursor, so that the sound gathers
    /// again.
    void addSound(std::span<float> mix, SoundCursor& cursor) const;

private:
    class Session;

    void run(const std::stop_token& stop);
    void keepPicture(std::shared_ptr<const AVFrame> picture);
    void keepSound(std::span<const float> samples);

    const std::string url_;
    /// Why each play ended, for a test that fails.
    const std::shared_ptr<ChildLog> log_;
    mutable std::mutex mutex_;
    std::shared_ptr<const AVFrame> picture_;
    std::deque<float> sound_;
    std::int64_t soundEnd_ = 0;  ///< Sample frames produced so far; sound_ holds the last of them.
    std::jthread thread_;        // Last, so that it ends before the rest goes.
};

}  // namespace standins
