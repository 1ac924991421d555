// The folder in which a tour leaves its traces. While it lives, the app's folders and console lie there, with
// all that the process prints on its standard output; the terminal shows only what the tour says. Main
// thread.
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
    /// What the framework, among others, has printed on the standard output.
    std::filesystem::path output() const { return path_ / "output.log"; }
    std::filesystem::path home() const { return path_ / "home"; }
    /// "group.figure=value" lines, for the benchmarks.
    std::filesystem::path figures() const { return path_ / "figures.txt"; }

    /// Returns once output() holds all that has been printed so far.
    void flushOutput() const;
    /// One line of the tour's own on the terminal's standard output.
    void say(const std::string& line) const;

private:
    void clear() const;
    static void redirect(int descriptor, const std::filesystem::path& file);

    std::filesystem::path path_;
    int standardError_ = -1;   ///< The terminal's.
    int standardOutput_ = -1;  ///< Likewise.
};

}  // namespace test
