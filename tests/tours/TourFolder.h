// The folder in which a tour leaves its traces. While it lives, the app's folders and console lie there, and
// a copy of all that the process prints on its standard output. Main thread.
#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace test {

class TourFolder {
public:
    /// Clears away what an earlier tour has left, and nothing else. Throws std::runtime_error.
    explicit TourFolder(const std::filesystem::path& path);
    TourFolder(const TourFolder&) = delete;
    TourFolder& operator=(const TourFolder&) = delete;
    ~TourFolder();

    std::filesystem::path picture(int number, const std::string& name) const;
    std::filesystem::path recording() const { return path_ / "ingest.flv"; }
    std::filesystem::path journal() const { return path_ / "requests.jsonl"; }
    std::filesystem::path console() const { return path_ / "console.log"; }
    /// What the framework, among others, has printed on the standard output.
    std::filesystem::path output() const { return path_ / "output.log"; }
    std::filesystem::path home() const { return path_ / "home"; }
    /// "group.figure=value" lines, for the benchmarks.
    std::filesystem::path figures() const { return path_ / "figures.txt"; }

    /// Returns once output() holds all that has been printed so far.
    void flushOutput() const;

private:
    void clear() const;
    void teeStandardOutput();
    void copyOutput();

    std::filesystem::path path_;
    int standardError_ = -1;
    int standardOutput_ = -1;
    int outputPipe_ = -1;  ///< Its end to read.
    int outputCopy_ = -1;
    mutable std::mutex copying_;
    std::atomic<bool> stopping_{false};
    std::thread copier_;
};

}  // namespace test
