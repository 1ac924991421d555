#include "framework/xplatform/net/Url.h"

#include <curl/curl.h>

#include "framework/xplatform/common/Text.h"
#include "platform/core/UniqueHandle.h"
#include "platform/storage/Settings.h"

namespace kelu {
namespace {

std::string takeText(char* text) {
    const platform::UniqueHandle<char, curl_free> owner(text);
    return TextOrEmpty(text);
}

std::string partOf(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    curl_url_get(url, part, &text, CURLU_DEFAULT_PORT);
    return takeText(text);
}

}  // namespace

std::optional<UrlHost> GetUrlHost(const std::string& url) {
    const platform::UniqueHandle<CURLU, curl_url_cleanup> parsed(curl_url());
    if (curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(),
                     CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE) != CURLUE_OK) {
        return std::nullopt;
    }
    UrlHost host{partOf(parsed.get(), CURLUPART_HOST), partOf(parsed.get(), CURLUPART_PORT)};
    std::erase_if(host.name, [](char letter) { return letter == '[' || letter == ']'; });
    return host;
}

std::string EscapeUrlText(std::string_view text) {
    return text.empty() ? ""
                        : takeText(curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size())));
}

std::string GetServiceUrl(std::string_view key, std::uint32_t appID) {
    return ReplaceAll(platform::settings().text(key), "{APP_ID}", std::to_string(appID));
}

}  // namespace kelu
