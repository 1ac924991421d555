/*
 * Keeps the process's settings as texts in one locked map and converts them at each read, so a
 * change takes effect at the next get. Defaults pass through the same setter as later settings,
 * which replace them.
 */
#include "framework/ve/engine/base/VEConfig.h"

#include <charconv>

namespace AVE {

VEConfig& VEConfig::Instance() {
    static auto& instance = *new VEConfig;
    return instance;
}

VEConfig::VEConfig() {
    for (const char* setting : {"max_channels=3", "video_encoder_rc=ABR", "video_encoder_crf=23",
                                "audio_sys_aec=true", "audio_profile=medium"}) {
        setConfig(setting);
    }
}

void VEConfig::setConfig(std::string_view setting) {
    if (const auto equals = setting.find('='); equals != std::string_view::npos) {
        const std::lock_guard lock(mutex_);
        // The first '=' separates, so "a=b=c" stores "b=c" under "a".
        values_[std::string(setting.substr(0, equals))] = setting.substr(equals + 1);
    }
}

int VEConfig::getIntValue(std::string_view key, int fallback) const {
    const std::string text = getStringValue(key);
    int value = fallback;
    // A failed conversion leaves the fallback in place: "ABR" or a missing key gives it, while
    // "23x" gives 23.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string VEConfig::getStringValue(std::string_view key) const {
    return find(key).value_or("");
}

bool VEConfig::getBoolValue(std::string_view key, bool fallback) const {
    const auto text = find(key);
    return text ? *text != "false" : fallback;
}

std::optional<std::string> VEConfig::find(std::string_view key) const {
    const std::lock_guard lock(mutex_);
    const auto found = values_.find(key);
    // The text is copied while the lock is held.
    return found == values_.end() ? std::nullopt : std::optional(found->second);
}

}  // namespace AVE
