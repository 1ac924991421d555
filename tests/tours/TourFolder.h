// The folder in which a tour leaves its traces. While it lives, the app's folders and console lie there.
#pragma once

#include <filesystem>
#include <string>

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
    std::filesystem::path home() const { return path_ / "home"; }
    /// "group.figure=value" lines, for the benchmarks.
    std::filesystem::path figures() const { return path_ / "figures.txt"; }

private:
    void clear() const;

    std::filesystem::path path_;
    int standardError_ = -1;
};

}  // namespace test
