#include "framework/av/stream/StreamUrls.h"

#include "framework/xplatform/common/Crypto.h"
#include "framework/xplatform/common/Format.h"
#include "framework/xplatform/net/Url.h"

namespace KELU::AV {
namespace {

constexpr std::string_view kStreamNamePattern = "{STREAM_NAME}";
constexpr std::string_view kQueryTempalte_ID_NAME = "{ID_NAME}";
constexpr std::string_view kUDPQueryTempalte_APP_NAME = "{APPNAME}";
constexpr std::string_view kUDPQueryTempalte_TYPE = "{TYPE}";
constexpr std::uint32_t keluIDSeed = 16;

// No address begins with a placeholder, so one at the very start is left alone.
bool fill(std::string& text, std::string_view placeholder, const std::string& value) {
    const auto at = text.find(placeholder);
    if (at == 0 || at == text.npos) {
        return false;
    }
    text.replace(at, placeholder.size(), value);
    return true;
}

std::size_t pathStart(std::string_view url) {
    const auto schemeEnd = url.find("://");
    return schemeEnd == 0 || schemeEnd == url.npos ? url.npos : url.find('/', schemeEnd + 3);
}

// Names come from other users, and must not add to the query.
bool FormatDispatchQureyUrl(std::string& url, const DispatchQuery& query) {
    if (url.empty() ||
        (fill(url, kQueryTempalte_ID_NAME, kelu::EscapeUrlText(query.idName)) && query.idName.empty())) {
        return false;
    }
    fill(url, kUDPQueryTempalte_APP_NAME, kelu::EscapeUrlText(query.appName));
    fill(url, kStreamNamePattern, kelu::EscapeUrlText(query.streamName));
    fill(url, kUDPQueryTempalte_TYPE, query.type);
    return true;
}

}  // namespace

StreamParams CrackStreamParams(std::string_view text) {
    const auto mark = text.find('?');
    return {std::string(text.substr(0, mark)), std::string(mark == text.npos ? "" : text.substr(mark + 1))};
}

std::string AddParamsToUrl(const std::string& url, const std::string& params) {
    const auto [base, query] = CrackStreamParams(url);
    return params.empty() ? url : base + "?" + query + (query.empty() ? "" : "&") + params;
}

std::string ServiceStreamName(const std::string& name, std::uint32_t appID, bool isTest) {
    return isTest ? kelu::format("kelutest-%u-%s", appID, name) : name;
}

std::optional<std::string> FormatUrl(std::string urlTemplate, const std::string& name, std::uint32_t appID,
                                     bool isTest) {
    const bool filled =
        !name.empty() && fill(urlTemplate, kStreamNamePattern, ServiceStreamName(name, appID, isTest));
    return filled ? std::optional(urlTemplate) : std::nullopt;
}

std::string CrackAppNameFromUrl(std::string_view url) {
    const auto start = pathStart(url);
    const auto end = start == url.npos ? url.npos : url.find('/', start + 1);
    return std::string(end == url.npos ? "" : url.substr(start + 1, end - start - 1));
}

std::vector<std::string> GenerateDispatchQueryUrl(std::string urlTemplate, const std::string& host,
                                                  const DispatchQuery& query) {
    if (!FormatDispatchQureyUrl(urlTemplate, query)) {
        return {};
    }
    std::vector<std::string> urls{urlTemplate};
    if (const auto path = pathStart(urlTemplate); !host.empty() && path != urlTemplate.npos) {
        urls.push_back("http://" + host + urlTemplate.substr(path));
    }
    return urls;
}

std::string ConstructKeluID(std::uint32_t appID, const std::string& streamAlias, const std::string& idName) {
    const std::uint64_t hash = kelu::MurmurHash64A(
        kelu::format("%uxnxn%s%s", appID, CrackStreamParams(streamAlias).id, idName), keluIDSeed);
    return kelu::format("keluid=%x", static_cast<std::uint32_t>((hash >> 32) + hash));
}

}  // namespace KELU::AV
