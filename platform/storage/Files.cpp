#include "platform/storage/Files.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/UniqueHandle.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A draft of a file is "<file>.kx-draft.XXXXXX", where mkostemp puts six letters and digits in place of the
// Xs: a name that no one else gives, so that no file of a user's is ever taken for a draft.
constexpr std::string_view draftMarker = ".kx-draft.";
constexpr std::size_t draftRandomCharacters = 6;

// A cleaner removes only a draft that it could lock. Its writer locks the draft before it names it where the
// file system allows; elsewhere just after it made it, and should a cleaner have taken one in that moment,
// the writer makes another.
constexpr int draftAttempts = 8;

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

bool isDraftName(const fs::path& file, std::string_view name) {
    const std::string prefix = file.filename().string() + std::string(draftMarker);
    if (!name.starts_with(prefix)) {
        return false;
    }
    const std::string_view random = name.substr(prefix.size());
    return random.size() == draftRandomCharacters &&
           std::ranges::all_of(random, [](unsigned char character) { return std::isalnum(character); });
}

bool isSameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

struct Draft {
    FileDescriptor output;
    std::string path;
};

/// Letters and digits for a draft's name, as mkostemp would choose them.
std::string randomCharacters() {
    static constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::array<unsigned char, draftRandomCharacters> bytes{};
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t count = ::getrandom(bytes.data() + got, bytes.size() - got, 0);
        if (count > 0) {
            got += count;
        } else if (count < 0 && errno != EINTR) {
            return {};
        }
    }
    std::string characters;
    for (const unsigned char byte : bytes) {
        characters += alphabet[byte % alphabet.size()];
    }
    return characters;
}

/// A draft that is locked before it has a name, so that no cleaner ever finds it unlocked, however long the
/// writer waits for the processor: a file without a name in the folder, locked, then named. Nothing where the
/// file system makes no such files or cannot lock them.
std::optional<Draft> makeDraftLockedBeforeNamed(const fs::path& file) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    FileDescriptor output(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (!output || ::flock(output.get(), LOCK_EX | LOCK_NB) != 0) {
        return std::nullopt;
    }
    const std::string unnamed = "/proc/self/fd/" + std::to_string(output.get());
    for (int attempt = 0; attempt < draftAttempts; ++attempt) {
        const std::string random = randomCharacters();
        if (random.empty()) {
            return std::nullopt;
        }
        Draft draft{{}, file.string() + std::string(draftMarker) + random};
        if (::linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, draft.path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            draft.output = std::move(output);
            return draft;
        }
        if (errno != EEXIST) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

/// A new draft of `file`, locked for as long as it stays open. The lock belongs to the open file, not to a
/// process number, so that a process in another pid namespace, which cannot see the writer, sees it too.
std::optional<Draft> makeDraft(const fs::path& file) {
    if (std::optional<Draft> draft = makeDraftLockedBeforeNamed(file)) {
        return draft;
    }
    for (int attempt = 0; attempt < draftAttempts; ++attempt) {
        Draft draft{{}, file.string() + std::string(draftMarker) + std::string(draftRandomCharacters, 'X')};
        draft.output = FileDescriptor(::mkostemp(draft.path.data(), O_CLOEXEC));
        if (!draft.output) {
            return std::nullopt;
        }
        if (::flock(draft.output.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) {
                continue;  // A cleaner holds it, and removes it.
            }
            // Where files cannot be locked, no cleaner can lock the draft either, and none removes it.
            return draft;
        }
        struct stat status {};
        if (::fstat(draft.output.get(), &status) == 0 && status.st_nlink > 0) {
            return draft;
        }
    }
    errno = EBUSY;
    return std::nullopt;
}

/// Only a regular file that no save holds: never a link, nor what it points to.
bool removeIfAbandoned(const fs::path& path) {
    struct stat seen {};
    if (::lstat(path.c_str(), &seen) != 0 || !S_ISREG(seen.st_mode)) {
        return false;
    }
    // Something else may have taken its name since: a FIFO must not block, a link must not be followed.
    const FileDescriptor draft(
        ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    struct stat opened {};
    if (!draft || ::fstat(draft.get(), &opened) != 0 || !isSameFile(seen, opened) ||
        ::flock(draft.get(), LOCK_SH | LOCK_NB) != 0) {
        return false;
    }
    // Its save may have ended since it was opened, having renamed it over the file: then the name is free, or
    // another file's. No save can rename it while this lock stands, and none makes a draft of a name in use.
    struct stat named {};
    return ::lstat(path.c_str(), &named) == 0 && isSameFile(named, opened) && ::unlink(path.c_str()) == 0;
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
    const std::optional<Draft> draft = makeDraft(file);
    if (!draft) {
        return false;
    }
    // The lock holds until the draft is closed, after the rename.
    if (writeAll(draft->output.get(), content) && ::fdatasync(draft->output.get()) == 0 &&
        ::rename(draft->path.c_str(), file.c_str()) == 0) {
        return true;
    }
    const int reason = errno;
    ::unlink(draft->path.c_str());
    errno = reason;
    return false;
}

std::size_t removeAbandonedDrafts(const std::filesystem::path& file) {
    std::error_code error;
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::size_t removed = 0;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const fs::path& path = entry->path();
        if (isDraftName(file, path.filename().string()) && removeIfAbandoned(path)) {
            ++removed;
        }
    }
    return removed;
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
