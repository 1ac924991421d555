// Service addresses: reading them from the settings and taking them apart. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelu {

struct UrlHost {
    std::string name;  ///< An IPv6 address comes without its brackets.
    std::string port;  ///< The scheme's own when the URL names none; empty if that is not known.
};

/// For a URL of any scheme.
std::optional<UrlHost> GetUrlHost(const std::string& url);

std::string EscapeUrlText(std::string_view text);

/// The setting `key`, such as "framework.room.online.baseUrl", with "{APP_ID}" filled in.
std::string GetServiceUrl(std::string_view key, std::uint32_t appID);

}  // namespace kelu
