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

/// Replaces the file in one step, so a crash leaves the old or the new content. Owner-only. When it fails,
/// errno tells why.
///
/// The content goes to a draft beside the file first, "<file>.kx-draft.XXXXXX", which the save holds locked
/// until it is renamed; a process that ends in the middle leaves its draft behind, for removeAbandonedDrafts.
bool writeFile(const std::filesystem::path& file, std::string_view content);

/// Removes the drafts of `file` that no save will ever finish: the regular files of a draft's name that no
/// save holds, wherever it runs. Any other file stays, links and the names of older versions' drafts among
/// them, since a user's own copy may bear such a name. Returns how many it removed.
std::size_t removeAbandonedDrafts(const std::filesystem::path& file);

/// What became of a damaged file: the line says so, and names the file that now holds what it held.
struct SetAside {
    bool done = false;
    std::string line;
};

/// Renames a damaged file to the first free one of "<file>.damaged", "<file>.damaged2" and so on, so that
/// what it held is kept for whoever can mend it. `what` opens the line, as in "The database".
SetAside setAsideDamaged(const std::filesystem::path& file, std::string_view what);

/// Creates the folder and its missing parents, owner-only. True if it exists afterwards.
bool createPrivateFolder(const std::filesystem::path& folder);

}  // namespace platform
