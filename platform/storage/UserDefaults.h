// Small named values that outlive the process, in one owner-only file for each domain. Any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

class UserDefaults {
public:
    explicit UserDefaults(std::string domain = "standard");

    /// Values are UTF-8 text. A missing or damaged file holds none.
    std::optional<std::string> get(const std::string& key) const;

    /// Both return whether the file could be written.
    bool set(const std::string& key, const std::string& value);
    bool remove(const std::string& key);

private:
    std::filesystem::path file() const;

    std::string domain_;
};

}  // namespace platform
