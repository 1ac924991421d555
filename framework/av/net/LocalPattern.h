// Keeps the service's init and route data between runs, encrypted, in the caches folder. Lives on "mt".
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace KELU::AV {

class CKeluLocalPattern {
public:
    /// Before Init and after UnInit the store is empty and takes nothing.
    void Init();
    void UnInit() { folder_.clear(); }

    bool Save(const std::string& name, const std::string& content) const;
    /// Nothing when the file is missing, damaged or written under another key.
    std::optional<std::string> Load(const std::string& name) const;

private:
    std::filesystem::path folder_;
    std::string key_;
};

}  // namespace KELU::AV
