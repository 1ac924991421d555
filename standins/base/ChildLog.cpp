#include "standins/base/ChildLog.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <deque>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace standins {
namespace {

constexpr std::size_t readBytes = 4096;

struct Book {
    std::mutex mutex;
    std::deque<std::shared_ptr<ChildLog>> logs;
};

Book& theBook() {
    static auto& book = *new Book;
    return book;
}

std::string stamp(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "[%7.2f s] ", seconds);
    return text;
}

std::string endOfFile(const std::filesystem::path& path, std::size_t bytes) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        return "(" + path.string() + " is not there)\n";
    }
    const auto size = static_cast<std::size_t>(file.tellg());
    const std::size_t from = size > bytes ? size - bytes : 0;
    file.seekg(static_cast<std::streamoff>(from));
    std::ostringstream content;
    content << file.rdbuf();
    return "--- the end of its own log " + path.string() + " (" + std::to_string(size - from) + " of " +
           std::to_string(size) + " bytes) ---\n" + std::move(content).str();
}

// The time of day, to set a log beside other clocks.
std::string timeOfDay() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", parts.tm_hour, parts.tm_min, parts.tm_sec,
                  static_cast<int>(milliseconds));
    return text;
}

}  // namespace

ChildLog::ChildLog(std::string program, std::filesystem::path ownFile)
    : program_(std::move(program)), ownFile_(std::move(ownFile)), opened_(timeOfDay()) {}

ChildLog::~ChildLog() {
    finishReading();
}

std::shared_ptr<ChildLog> ChildLog::open(std::string program, std::filesystem::path ownFile, bool listed) {
    const std::shared_ptr<ChildLog> log(new ChildLog(std::move(program), std::move(ownFile)));
    if (!listed) {
        return log;
    }
    Book& book = theBook();
    const std::lock_guard lock(book.mutex);
    book.logs.push_back(log);
    if (book.logs.size() > mostLogs) {
        book.logs.pop_front();
    }
    return log;
}

void ChildLog::readFrom(int descriptor) {
    reader_ = std::thread([this, descriptor] {
        char bytes[readBytes];
        for (;;) {
            const ssize_t count = ::read(descriptor, bytes, sizeof bytes);
            if (count > 0) {
                add({bytes, static_cast<std::size_t>(count)});
            } else if (count == 0 || errno != EINTR) {
                break;
            }
        }
        ::close(descriptor);
        note("its output closed");
    });
}

void ChildLog::finishReading() {
    if (reader_.joinable()) {
        reader_.join();
    }
}

void ChildLog::started(int id) {
    const std::lock_guard lock(mutex_);
    id_ = id;
}

// A note that repeats the one before, as a retry's failure does, is counted on its line.
void ChildLog::note(std::string_view text) {
    const std::string now = stamp(secondsSinceStart());
    const std::lock_guard lock(mutex_);
    if (!notes_.empty() && text == lastNote_) {
        notes_.back() = firstOfRepeats_ + "(stand-in) " + std::string(text) + " (" +
                        std::to_string(++repeats_) + " times, the last at " +
                        now.substr(1, now.find(']') - 1) + ")\n";
        return;
    }
    lastNote_ = text;
    firstOfRepeats_ = now;
    repeats_ = 1;
    notes_.push_back(now + "(stand-in) " + std::string(text) + "\n");
    if (notes_.size() > mostNotes) {
        notes_.pop_front();
    }
}

void ChildLog::ended(int status) {
    note("the program ended with status " + std::to_string(status) +
         (status > 128 ? " (signal " + std::to_string(status - 128) + ")" : ""));
}

double ChildLog::secondsSinceStart() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

// Each line of the program's is stamped with the time of its arrival: a stall shows as a gap. A carriage
// return, with which ffmpeg rewrites its progress, counts as a line's end.
void ChildLog::add(std::string_view bytes) {
    const std::string now = stamp(secondsSinceStart());
    const std::lock_guard lock(mutex_);
    const char last = !tail_.empty() ? tail_.back() : !head_.empty() ? head_.back() : '\n';
    std::string text;
    for (const char byte : bytes) {
        const bool lineEnds = byte == '\n' || byte == '\r';
        const char previous = !text.empty() ? text.back() : last;
        if (lineEnds && previous == '\n') {
            continue;
        }
        if (previous == '\n') {
            text += now;
        }
        text += lineEnds ? '\n' : byte;
    }
    std::string_view rest = text;
    if (head_.size() < headBytes && droppedBytes_ == 0 && tail_.empty()) {
        const std::size_t taken = std::min(rest.size(), headBytes - head_.size());
        head_ += rest.substr(0, taken);
        rest.remove_prefix(taken);
        if (rest.empty()) {
            return;
        }
    }
    tail_ += rest;
    if (tail_.size() > 2 * tailBytes) {
        droppedBytes_ += tail_.size() - tailBytes;
        tail_.erase(0, tail_.size() - tailBytes);
    }
}

std::string ChildLog::text() const {
    std::string text;
    {
        const std::lock_guard lock(mutex_);
        text = "=== " + program_ + (id_ >= 0 ? " (process " + std::to_string(id_) + ")" : "") + ", from " +
               opened_ + " ===\n" + head_;
        if (droppedBytes_ > 0) {
            text += "\n... " + std::to_string(droppedBytes_) + " bytes left out ...\n";
        }
        text += tail_;
        if (!text.ends_with('\n')) {
            text += '\n';
        }
        for (const std::string& line : notes_) {
            text += line;
        }
    }
    return ownFile_.empty() ? text : text + endOfFile(ownFile_, fileTailBytes);
}

std::string ChildLog::book() {
    std::deque<std::shared_ptr<ChildLog>> logs;
    {
        Book& book = theBook();
        const std::lock_guard lock(book.mutex);
        logs = book.logs;
    }
    std::string text;
    for (const auto& log : logs) {
        text += log->text();
    }
    return text;
}

}  // namespace standins
