#include "platform/storage/Files.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/core/UniqueHandle.h"

namespace platform {
namespace {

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
    std::string draft = file.string() + ".XXXXXX";
    const FileDescriptor output(::mkostemp(draft.data(), O_CLOEXEC));
    if (!output) {
        return false;
    }
    if (writeAll(output.get(), content) && ::fdatasync(output.get()) == 0 &&
        ::rename(draft.c_str(), file.c_str()) == 0) {
        return true;
    }
    ::unlink(draft.c_str());
    return false;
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
