#include "framework/xplatform/common/LogFiles.h"

#include <algorithm>

#include <fcntl.h>

namespace kelu {

std::string ScrambleLog(std::string bytes, std::string_view key, std::uint64_t offset) {
    if (!key.empty()) {
        for (char& byte : bytes) {
            byte ^= key[offset++ % key.size()];
        }
    }
    return bytes;
}

LogFiles::LogFiles(LogPaths paths, std::uint64_t maxFileBytes, std::string key)
    : paths_(std::move(paths)), maxFileBytes_(maxFileBytes), key_(std::move(key)) {
    Open(O_APPEND);
}

void LogFiles::Open(int flags) {
    file_.reset(::open(paths_[current_].c_str(), flags | O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR));
    size_ = static_cast<std::uint64_t>(std::max<off_t>(::lseek(file_.get(), 0, SEEK_END), 0));
    // A run that was killed in the middle of a write may have left its last line cut. The next line
    // begins on a line of its own, so that both can be read.
    char last = '\n';
    if (size_ > 0 && size_ < maxFileBytes_ &&
        ::pread(file_.get(), &last, 1, static_cast<off_t>(size_ - 1)) == 1 &&
        ScrambleLog(std::string(1, last), key_, size_ - 1) != "\n") {
        Write("\n");
    }
}

void LogFiles::Write(std::string_view text) {
    while (!text.empty()) {
        if (size_ >= maxFileBytes_) {
            current_ = (current_ + 1) % paths_.size();
            Open(O_APPEND | O_TRUNC);
        }
        const auto bytes = ScrambleLog(std::string(text.substr(0, maxFileBytes_ - size_)), key_, size_);
        const auto written = ::write(file_.get(), bytes.data(), bytes.size());
        if (written <= 0) {
            return;
        }
        size_ += static_cast<std::uint64_t>(written);
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace kelu
