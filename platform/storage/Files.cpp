#include "platform/storage/Files.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

#include "platform/core/UniqueHandle.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// What mkostemp puts in place of "XXXXXX".
constexpr std::size_t draftRandomCharacters = 6;

// File times are those of a coarse clock, which lags: a draft that this process makes at once after its
// start may look older than the start by that much.
constexpr auto fileClockLagMs = std::chrono::milliseconds(1000);

// About the start of this process: the library is loaded before the program's first line runs.
const fs::file_time_type loadedAt = fs::file_time_type::clock::now();

bool writeAll(int descriptor, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(descriptor, content.data(), content.size());
        if (written >= 0) {
            content.remove_prefix(written);
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

bool isRandomPart(std::string_view text) {
    return text.size() == draftRandomCharacters &&
           std::ranges::all_of(text, [](unsigned char character) { return std::isalnum(character); });
}

/// A draft of `file` is "<file>.<writer's pid>.XXXXXX"; older versions named it "<file>.XXXXXX".
struct Draft {
    std::optional<pid_t> writer;
};

std::optional<Draft> draftOf(const fs::path& file, const std::string& name) {
    const std::string prefix = file.filename().string() + '.';
    if (!name.starts_with(prefix)) {
        return std::nullopt;
    }
    const std::string_view rest = std::string_view(name).substr(prefix.size());
    if (isRandomPart(rest)) {
        return Draft{};
    }
    const std::size_t dot = rest.find('.');
    pid_t writer = 0;
    if (dot == std::string_view::npos || !isRandomPart(rest.substr(dot + 1)) ||
        std::from_chars(rest.data(), rest.data() + dot, writer).ec != std::errc() ||
        std::to_string(writer) != rest.substr(0, dot) || writer <= 0) {
        return std::nullopt;
    }
    return Draft{writer};
}

bool isAbandoned(const Draft& draft, const fs::path& path) {
    if (draft.writer && *draft.writer != ::getpid()) {
        return ::kill(*draft.writer, 0) != 0 && errno == ESRCH;
    }
    // Another process of this number, or one of an older version, left it before this one started.
    std::error_code error;
    const fs::file_time_type written = fs::last_write_time(path, error);
    return !error && written + fileClockLagMs < loadedAt;
}

}  // namespace

std::optional<std::string> readFile(const std::filesystem::path& file, std::size_t maxBytes) {
    const FileDescriptor input(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!input) {
        return std::nullopt;
    }
    std::string content;
    std::array<char, 65536> block;
    while (content.size() <= maxBytes) {
        const std::size_t wanted = std::min(block.size(), maxBytes + 1 - content.size());
        const ssize_t count = ::read(input.get(), block.data(), wanted);
        if (count > 0) {
            content.append(block.data(), count);
        } else if (count == 0) {
            break;
        } else if (errno != EINTR) {
            return std::nullopt;
        }
    }
    return content;
}

bool writeFile(const std::filesystem::path& file, std::string_view content) {
    std::string draft = file.string() + '.' + std::to_string(::getpid()) + ".XXXXXX";
    const FileDescriptor output(::mkostemp(draft.data(), O_CLOEXEC));
    if (!output) {
        return false;
    }
    if (writeAll(output.get(), content) && ::fdatasync(output.get()) == 0 &&
        ::rename(draft.c_str(), file.c_str()) == 0) {
        return true;
    }
    const int reason = errno;
    ::unlink(draft.c_str());
    errno = reason;
    return false;
}

void removeAbandonedDrafts(const std::filesystem::path& file) {
    std::error_code error;
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const fs::path& path = entry->path();
        const auto draft = draftOf(file, path.filename().string());
        std::error_code ignored;
        if (draft && entry->is_regular_file(ignored) && isAbandoned(*draft, path)) {
            fs::remove(path, ignored);
        }
    }
}

SetAside setAsideDamaged(const std::filesystem::path& file, std::string_view what) {
    std::error_code error;
    fs::path aside = file.string() + ".damaged";
    for (int number = 2; fs::exists(aside, error); ++number) {
        aside = file.string() + ".damaged" + std::to_string(number);
    }
    fs::rename(file, aside, error);
    const std::string outcome =
        error ? "it cannot be set aside: " + error.message() : "it is now " + aside.string();
    return {.done = !error, .line = std::string(what) + ' ' + file.string() + " is damaged; " + outcome};
}

bool createPrivateFolder(const std::filesystem::path& folder) {
    std::filesystem::path partial;
    for (const auto& component : folder) {
        partial /= component;
        ::mkdir(partial.c_str(), S_IRWXU);
    }
    std::error_code ignored;
    return std::filesystem::is_directory(folder, ignored);
}

}  // namespace platform
