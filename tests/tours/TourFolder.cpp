#include "tests/tours/TourFolder.h"

#include <QDir>

#include <fcntl.h>
#include <unistd.h>

#include "platform/storage/Files.h"

namespace test {
namespace {

namespace fs = std::filesystem;

/// Tells a tour's home from somebody's own folder of that name.
constexpr auto homeMark = ".tour";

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

    const int log = open(console().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (log < 0) {
        throw std::runtime_error("Cannot write " + console().string());
    }
    standardError_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    dup2(log, STDERR_FILENO);
    close(log);
}

TourFolder::~TourFolder() {
    dup2(standardError_, STDERR_FILENO);
    close(standardError_);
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
