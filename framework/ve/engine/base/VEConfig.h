// The engine's settings, as key=value texts that hold for the whole process. Any thread.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace AVE {

class VEConfig {
public:
    static VEConfig& Instance();

    /// One "key=value"; a text without '=' is ignored.
    void setConfig(std::string_view setting);

    int getIntValue(std::string_view key, int fallback) const;
    /// Empty when it is not set.
    std::string getStringValue(std::string_view key) const;
    /// Every value but "false" is true.
    bool getBoolValue(std::string_view key, bool fallback) const;

private:
    VEConfig();

    std::optional<std::string> find(std::string_view key) const;

    mutable std::mutex mutex_;
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace AVE
