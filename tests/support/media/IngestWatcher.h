// A viewer of one stream at an RTMP server, who notes when each picture arrives. It plays on a thread of its
// own and comes back whenever the server ends the play, so it sees one publisher follow another under the
// same name. Its methods may be called from any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace test {

class IngestWatcher {
public:
    using Clock = std::chrono::steady_clock;

    /// Starts watching, such as "rtmp://127.0.0.1:40123/live/name".
    explicit IngestWatcher(std::string url);
    ~IngestWatcher();

    /// When each picture arrived, oldest first.
    std::vector<Clock::time_point> pictures() const;
    /// How often the play had to be started: once, and once more for each publisher that followed.
    int plays() const { return plays_; }

    /// The longest time without a new picture between the two moments; from `from` to `until` if none came.
    std::chrono::milliseconds longestGap(Clock::time_point from, Clock::time_point until) const;
    /// The sum of the times without a new picture between the two moments that last longer than `longerThan`:
    /// what a viewer sees stand still.
    std::chrono::milliseconds frozenFor(Clock::time_point from, Clock::time_point until,
                                        std::chrono::milliseconds longerThan) const;
    /// The first picture after that moment, if one has come.
    std::optional<Clock::time_point> firstPictureAfter(Clock::time_point moment) const;
    /// The first picture of a play that began after that moment: the first of a publisher who came later.
    std::optional<Clock::time_point> firstPictureOfAPlayAfter(Clock::time_point moment) const;
    /// The first picture after a video sequence header that came after that moment: the first of a publisher
    /// who came later, whether the server began a play for it or went on with the same one.
    std::optional<Clock::time_point> firstPictureOfAPublishAfter(Clock::time_point moment) const;

private:
    void watch(const std::stop_token& stop);
    void playOnce(const std::stop_token& stop);

    const std::string url_;
    mutable std::mutex mutex_;
    std::vector<Clock::time_point> pictures_;
    /// When each play began, and the number of pictures before it.
    std::vector<std::pair<Clock::time_point, std::size_t>> playStarts_;
    /// The same for each video sequence header, which a publisher sends before its first picture.
    std::vector<std::pair<Clock::time_point, std::size_t>> headers_;
    std::atomic<int> plays_ = 0;
    std::jthread thread_;
};

}  // namespace test
