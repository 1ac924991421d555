#include "tests/tours/TourFolder.h"

#include <QDir>
#include <cstdio>
#include <iostream>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/storage/Files.h"

namespace test {
namespace {

namespace fs = std::filesystem;

/// Tells a tour's home from somebody's own folder of that name.
constexpr auto homeMark = ".tour";
constexpr int copyPollMs = 100;

void writeAll(int descriptor, const char* bytes, ssize_t count) {
    while (count > 0) {
        const ssize_t written = TEMP_FAILURE_RETRY(write(descriptor, bytes, count));
        if (written <= 0) {
            return;
        }
        bytes += written;
        count -= written;
    }
}

}  // namespace

TourFolder::TourFolder(const fs::path& path) : path_(fs::absolute(path)) {
    fs::create_directories(path_);
    clear();
    for (const auto& [variable, name] :
         {std::pair{"XDG_DATA_HOME", "data"}, {"XDG_CACHE_HOME", "cache"}, {"XDG_CONFIG_HOME", "config"}}) {
        platform::createPrivateFolder(home() / name);
        setenv(variable, (home() / name).c_str(), 1);
    }
    platform::writeFile(home() / homeMark, "");
    // The software GL driver keeps its shader cache below the cache folder, with modes of its own. It is the
    // machine's cache, not the app's, so it stays out of the home that the tour judges.
    setenv("MESA_SHADER_CACHE_DIR", (path_ / "mesa-shader-cache").c_str(), 0);

    const int log = open(console().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (log < 0) {
        throw std::runtime_error("Cannot write " + console().string());
    }
    standardError_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    dup2(log, STDERR_FILENO);
    close(log);
    teeStandardOutput();
}

TourFolder::~TourFolder() {
    flushOutput();
    // Child processes may hold the pipe open after this, so the copier ends on a flag, not at its end.
    dup2(standardOutput_, STDOUT_FILENO);
    stopping_ = true;
    copier_.join();
    for (const int descriptor : {standardOutput_, outputPipe_, outputCopy_}) {
        close(descriptor);
    }
    dup2(standardError_, STDERR_FILENO);
    close(standardError_);
}

void TourFolder::teeStandardOutput() {
    int ends[2];
    outputCopy_ = open(output().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (outputCopy_ < 0 || pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("Cannot write " + output().string());
    }
    std::cout.flush();
    std::fflush(stdout);
    standardOutput_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    dup2(ends[1], STDOUT_FILENO);
    close(ends[1]);
    outputPipe_ = ends[0];
    copier_ = std::thread([this] { copyOutput(); });
}

void TourFolder::copyOutput() {
    char buffer[4096];
    for (;;) {
        pollfd readable{.fd = outputPipe_, .events = POLLIN};
        const int ready = poll(&readable, 1, copyPollMs);
        if (ready <= 0 || (readable.revents & POLLIN) == 0) {
            if (stopping_ || (ready > 0 && (readable.revents & (POLLHUP | POLLERR)) != 0)) {
                return;
            }
            continue;
        }
        const std::lock_guard lock(copying_);
        const ssize_t count = read(outputPipe_, buffer, sizeof buffer);
        if (count > 0) {
            writeAll(standardOutput_, buffer, count);
            writeAll(outputCopy_, buffer, count);
        }
    }
}

void TourFolder::flushOutput() const {
    std::cout.flush();
    std::fflush(stdout);
    for (;;) {
        {
            const std::lock_guard lock(copying_);
            int unread = 0;
            if (ioctl(outputPipe_, FIONREAD, &unread) != 0 || unread == 0) {
                return;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

fs::path TourFolder::picture(int number, const std::string& name) const {
    return path_ / ((number < 10 ? "0" : "") + std::to_string(number) + '-' + name + ".png");
}

void TourFolder::clear() const {
    if (fs::exists(home()) && !fs::exists(home() / homeMark)) {
        throw std::runtime_error(home().string() + " was not made by a tour; choose another --out");
    }
    fs::remove_all(home());
    fs::remove(recording());
    fs::remove(journal());
    QDir folder(path_);
    for (const QString& picture : folder.entryList({"[0-9][0-9]-*.png"}, QDir::Files)) {
        folder.remove(picture);
    }
}

}  // namespace test
