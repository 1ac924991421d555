/*
 * Flattens the default settings into dotted keys, keeps what the live settings hold for each key
 * together with its origin, and writes both back on destruction. The defaults supply only the keys
 * and the type by which to read each value.
 */
#include "tests/support/KeptSettings.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/storage/Folders.h"

namespace test {
namespace {

/// The value that the settings hold for `key`, read as the type that its default has.
platform::Settings::Value currentValue(const std::string& key, const nlohmann::json& fallback) {
    const platform::Settings& settings = platform::settings();
    if (fallback.is_boolean()) {
        return settings.boolean(key);
    }
    // An integer also passes is_number(), so it has to be caught first: 30 is read as an integer,
    // 0.5 as a number.
    if (fallback.is_number_integer()) {
        return settings.integer(key);
    }
    if (fallback.is_number()) {
        return settings.number(key);
    }
    if (fallback.is_array()) {
        return settings.list(key);
    }
    return settings.text(key);
}

// Nested names are joined by dots: {"a": {"b": 1}} yields "a.b" with 1. An array stays one leaf;
// an empty object yields none.
void flatten(const nlohmann::json& object, const std::string& prefix,
             std::vector<std::pair<std::string, nlohmann::json>>& leaves) {
    for (const auto& [name, value] : object.items()) {
        if (value.is_object()) {
            flatten(value, prefix + name + ".", leaves);
        } else {
            leaves.emplace_back(prefix + name, value);
        }
    }
}

}  // namespace

KeptSettings::KeptSettings() {
    std::ifstream file(platform::folders::installation() / "config/defaults.json");
    std::vector<std::pair<std::string, nlohmann::json>> leaves;
    flatten(nlohmann::json::parse(file), "", leaves);
    for (const auto& [key, fallback] : leaves) {
        kept_.push_back({key, currentValue(key, fallback), platform::settings().originOf(key)});
    }
}

KeptSettings::~KeptSettings() {
    for (const Kept& kept : kept_) {
        platform::settings().set(kept.key, kept.value, kept.origin);
    }
}

}  // namespace test
