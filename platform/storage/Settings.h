// Hosts, keys and capture sources: config/defaults.json, overlaid by the user's own file
// ($KX_SETTINGS, else settings.json in the config folder). Any thread.
//
// A key is the path through the JSON objects, such as "api.baseUrl". The defaults name every key and fix
// its type; the user's file may only repeat them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

/// what() is one line that names the file or key and says what to do.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Settings {
public:
    using Value = std::variant<bool, std::int64_t, double, std::string, std::vector<std::string>>;

    /// Throws SettingsError, as does every other method for a key or type that the defaults lack.
    explicit Settings(const std::filesystem::path& defaults);

    void overlay(const std::filesystem::path& file);
    /// As overlay(), from JSON text; `origin` names it in errors.
    void overlayText(std::string_view json, const std::string& origin);

    bool boolean(std::string_view key) const;
    std::int64_t integer(std::string_view key) const;
    double number(std::string_view key) const;
    std::string text(std::string_view key) const;
    std::vector<std::string> list(std::string_view key) const;
    /// The position of the setting's text among `choices`; any other text is an error.
    std::size_t choice(std::string_view key, std::initializer_list<std::string_view> choices) const;

    /// For command-line options and tests; nothing is written to a file. `origin` stands for the file in
    /// errors: the option that gave the value, for instance.
    void set(std::string_view key, Value value, const std::string& origin = "settings");

    /// What gave the key its value, as errors name it: the defaults' file, the user's, or an option.
    std::string originOf(std::string_view key) const;

private:
    template <typename T>
    T get(std::string_view key) const;

    mutable std::mutex mutex_;
    std::map<std::string, Value, std::less<>> values_;
    std::map<std::string, std::string, std::less<>> origins_;
    std::string defaultsOrigin_;
};

/// The process's settings, loaded at the first call. A program calls it first thing and reports the error.
Settings& settings();

}  // namespace platform
