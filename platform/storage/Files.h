// Whole-file reads and writes that report failure and never throw. Any thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// Stops after `maxBytes` + 1 bytes, so that a caller sees a longer file without reading all of it.
std::optional<std::string> readFile(const std::filesystem::path& file,
                                    std::size_t maxBytes = std::numeric_limits<std::size_t>::max() - 1);

/// Replaces the file in one step, so a crash leaves the old or the new content. Owner-only.
bool writeFile(const std::filesystem::path& file, std::string_view content);

/// Creates the folder and its missing parents, owner-only. True if it exists afterwards.
bool createPrivateFolder(const std::filesystem::path& folder);

}  // namespace platform
