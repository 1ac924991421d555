// What a program that we started said on its standard output and error, kept in bounded size: its first
// words, which name its inputs and outputs, and its last, which tell why it ended or where it stood. A
// stand-in adds its own notes (a peer that left) and the program's exit status; one that does its media work
// in this process keeps a log of notes alone. Every log of this process stays listed in a bounded book, so
// that a test that fails can show what its programs said. Any thread.
#pragma once

#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace standins {

class ChildLog {
public:
    static constexpr std::size_t headBytes = 4096;
    static constexpr std::size_t tailBytes = 12288;
    /// The book forgets the oldest logs beyond this many.
    static constexpr std::size_t mostLogs = 48;
    /// The stand-in's own notes, the last of which are kept apart from the program's words.
    static constexpr std::size_t mostNotes = 32;
    /// Of a file that the program writes itself, only this much of its end is shown.
    static constexpr std::size_t fileTailBytes = 8192;

    /// Starts a log for `program` (its arguments, joined), listed in the book if `listed`.
    static std::shared_ptr<ChildLog> open(std::string program, std::filesystem::path ownFile, bool listed);

    /// Reads `descriptor` to its end on a thread of its own, and closes it.
    void readFrom(int descriptor);
    /// Waits until what `readFrom` reads has ended (the program and whatever holds its output are gone).
    void finishReading();

    void started(int id);
    /// A line of the stand-in's own, marked as such and with the time since the start, shown after the
    /// program's words.
    void note(std::string_view text);
    void ended(int status);

    /// All that is kept, with the time since the start of each note.
    std::string text() const;

    /// Every listed log, oldest first, each under its program; empty if none was listed.
    static std::string book();

    ChildLog(const ChildLog&) = delete;
    ChildLog& operator=(const ChildLog&) = delete;
    ~ChildLog();

private:
    ChildLog(std::string program, std::filesystem::path ownFile);
    void add(std::string_view bytes);
    double secondsSinceStart() const;

    const std::string program_;
    const std::filesystem::path ownFile_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    const std::string opened_;  ///< The time of day of the start.
    mutable std::mutex mutex_;
    int id_ = -1;
    std::string head_;
    std::string tail_;
    std::size_t droppedBytes_ = 0;
    std::deque<std::string> notes_;
    std::string lastNote_;
    std::string firstOfRepeats_;
    int repeats_ = 0;
    std::thread reader_;
};

}  // namespace standins
