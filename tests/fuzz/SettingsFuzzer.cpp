// A user's settings file laid over the defaults: it either applies or names what is wrong.

#include <cstdint>

#include "platform/storage/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string defaults = KX_DEFAULT_SETTINGS;
    platform::Settings settings(defaults);
    try {
        settings.overlayText({reinterpret_cast<const char*>(data), size}, "settings.json");
        settings.text("api.baseUrl");
    } catch (const platform::SettingsError&) {
        // The line that names the fault is the feature.
    }
    return 0;
}
