#include "tests/tours/TourFolder.h"

#include <QDir>
#include <cstdio>
#include <iostream>

#include <fcntl.h>
#include <unistd.h>

#include "platform/storage/Files.h"

namespace test {
namespace {

namespace fs = std::filesystem;

/// Tells a tour's home from somebody's own folder of that name.
constexpr auto homeMark = ".tour";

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

    // The process's standard error and output, which the app and the framework print to, go to files; the
    // terminal keeps only what the tour itself says.
    std::cout.flush();
    std::fflush(stdout);
    standardOutput_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    standardError_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    redirect(STDOUT_FILENO, output());
    redirect(STDERR_FILENO, console());
    say("The app's console    " + console().string() + " (and its standard output: " + output().string() +
        ")");
}

TourFolder::~TourFolder() {
    flushOutput();
    // Standard output stays in its file, where the framework's threads and static objects may still print as
    // the process ends; standard error comes back for the reason of a failure.
    dup2(standardError_, STDERR_FILENO);
    close(standardError_);
    close(standardOutput_);
}

void TourFolder::redirect(int descriptor, const fs::path& file) {
    const int log = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0) {
        throw std::runtime_error("Cannot write " + file.string());
    }
    dup2(log, descriptor);
    close(log);
}

void TourFolder::say(const std::string& line) const {
    const std::string text = line + '\n';
    writeAll(standardOutput_, text.data(), static_cast<ssize_t>(text.size()));
}

void TourFolder::flushOutput() const {
    std::cout.flush();
    std::fflush(stdout);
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
