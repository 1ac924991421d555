// Playing a WAVE or FLV file, at the pace at which a server would send it.

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "framework/ve/engine/transport/FlvReader.h"
#include "framework/ve/engine/transport/MediaSource.h"
#include "framework/ve/engine/transport/WaveReader.h"

namespace AVE {
namespace {

constexpr std::size_t readBytes = 64 * 1024;
constexpr int waveBlocksPerSecond = 50;
// A longer step between two tags is a break in the file's time stamps, not a pause to sit through.
constexpr std::int64_t longestStepMs = 5000;

// Turns a file's time stamps into moments of the clock. The due time grows by the steps between
// stamps, not from the moment of each call, so lateness does not add up: stamps 0, 40 and 80 fall
// due 0, 40 and 80 ms after the start, and a late caller catches up without waiting.
class Pacer {
public:
    explicit Pacer(Link& link) : link_(link) {}

    /// False once interrupted.
    bool waitFor(std::uint32_t timeMs) {
        const std::int64_t stepMs = msBetween(lastMs_, timeMs);
        lastMs_ = timeMs;
        due_ += std::chrono::milliseconds{std::abs(stepMs) > longestStepMs ? 0 : stepMs};
        // wait can return early after a mere wake, so the clock is asked again.
        while (Link::Clock::now() < due_ && link_.wait(due_)) {
        }
        // Asked even if there was nothing to wait for, so that playback running late can still be
        // stopped.
        return !link_.isInterrupted();
    }

private:
    Link& link_;
    Link::Clock::time_point due_ = Link::Clock::now();
    std::uint32_t lastMs_ = 0;
};

std::string readSome(std::istream& file) {
    std::string bytes(readBytes, '\0');
    // gcount is less than asked at the end of the file and 0 behind it; playFlv takes the empty
    // text as the end.
    bytes.resize(file.read(bytes.data(), readBytes).gcount());
    return bytes;
}

bool playWave(const MediaSource::Job& job, std::istream& file, const WaveLayout& layout) {
    job.listener.OnPlaying();
    // If the file is shorter than `readBytes`, reading its head has left the stream failed, and
    // the seek would fail as well.
    file.clear();
    file.seekg(static_cast<std::streamoff>(layout.dataOffset));
    const std::size_t frameBytes = layout.format.channels * sizeof(std::int16_t);
    // A block is 20 ms of sound: 960 frames at 48000 Hz.
    const std::size_t blockFrames = layout.format.sampleRate / waveBlocksPerSecond;
    const std::size_t totalFrames = layout.dataBytes / frameBytes;
    Pacer pacer(job.link);
    // Counts by the header, but also stops after a failed read, in case the file holds less than
    // its header says.
    for (std::size_t frame = 0; frame < totalFrames && file; frame += blockFrames) {
        // The last block is filled up with silence.
        platform::AudioBlock block{layout.format,
                                   std::vector<std::int16_t>(blockFrames * layout.format.channels)};
        file.read(reinterpret_cast<char*>(block.samples.data()),
                  static_cast<std::streamsize>(std::min(blockFrames, totalFrames - frame) * frameBytes));
        // Worked out from the frame index, so rounding does not add up: at 11025 Hz, blocks of 220
        // frames start at 0, 19, 39 and 59 ms.
        const auto timeMs = static_cast<std::uint32_t>(frame * 1000 / layout.format.sampleRate);
        if (!pacer.waitFor(timeMs)) {
            return false;
        }
        job.listener.OnSound(block, timeMs);
    }
    return true;
}

bool playFlv(const MediaSource::Job& job, std::istream& file, std::string bytes) {
    FlvReader flv;
    std::deque<Message> tags;
    // `bytes` is the piece playFile has already read, and `file` goes on behind it. This first
    // piece must hold the whole file header.
    if (!flv.feed(bytes, tags) || !flv.hasReadHeader()) {
        return false;
    }
    job.listener.OnPlaying();
    Pacer pacer(job.link);
    while (!bytes.empty()) {
        for (; !tags.empty(); tags.pop_front()) {
            if (!pacer.waitFor(tags.front().timeMs)) {
                return false;
            }
            job.listener.OnTag(tags.front());
        }
        // The next piece is read only when the tags of the last are played, so a long file is not
        // gathered in memory.
        bytes = readSome(file);
        if (!flv.feed(bytes, tags)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool playFile(const MediaSource::Job& job) {
    // Reading a pipe or a device could block beyond any stop.
    if (std::error_code ignored; !std::filesystem::is_regular_file(job.url.target, ignored)) {
        return false;
    }
    std::ifstream file(job.url.target, std::ios::binary);
    // One read serves both formats: it is first tried as a WAVE header and otherwise becomes the
    // first piece for playFlv.
    const std::string head = readSome(file);
    const auto wave = readWaveHeader(head);
    const bool played = wave ? playWave(job, file, *wave) : playFlv(job, file, head);
    if (played) {
        job.listener.OnStreamEnd();
    }
    return played;
}

}  // namespace AVE
