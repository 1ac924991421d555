// Small named values that outlive the process, in one owner-only file for each domain. Any thread.
//
// A save writes a draft and renames it over the file, so that a reader gets the old or the new values; the
// drafts of saves that were killed are removed when a process first uses the file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

class UserDefaults {
public:
    explicit UserDefaults(std::string domain = "standard");

    /// Values are UTF-8 text. A missing or damaged file holds none; a damaged one is set aside, with a line
    /// that names where it went, before anything is saved in its place.
    std::optional<std::string> get(const std::string& key) const;

    /// Both return whether the file could be written; when it could not, a line says why. A damaged file
    /// that cannot be set aside is kept, and nothing is saved.
    bool set(const std::string& key, const std::string& value);
    bool remove(const std::string& key);

private:
    std::filesystem::path file() const;

    std::string domain_;
};

}  // namespace platform
