#include "framework/ve/engine/transport/MediaUrl.h"

#include <algorithm>
#include <charconv>

namespace AVE {
namespace {

constexpr int rtmpPort = 1935;
constexpr int httpPort = 80;
constexpr int maxPort = 65535;

bool removePrefix(std::string_view& text, std::string_view prefix) {
    const bool found = text.starts_with(prefix);
    text.remove_prefix(found ? prefix.size() : 0);
    return found;
}

bool splitAuthority(MediaUrl& url) {
    std::string_view host = url.authority;
    if (const auto colon = host.rfind(':'); colon != host.npos && !host.ends_with(']')) {
        if (std::from_chars(host.begin() + colon + 1, host.end(), url.port).ptr != host.end()) {
            return false;
        }
        host = host.substr(0, colon);
    }
    if (host.ends_with(']') && removePrefix(host, "[")) {
        host.remove_suffix(1);
    }
    url.host = host;
    return !host.empty() && url.port > 0 && url.port <= maxPort;
}

std::size_t lastSlash(const std::string& target) {
    return target.rfind('/', target.find('?'));
}

}  // namespace

std::optional<MediaUrl> MediaUrl::parse(std::string_view text) {
    if (removePrefix(text, "file://")) {
        return MediaUrl{.scheme = Scheme::file, .target = std::string(text)};
    }
    MediaUrl url;
    if (removePrefix(text, "rtmp://")) {
        url.port = rtmpPort;
    } else if (removePrefix(text, "http://")) {
        url.scheme = Scheme::http;
        url.port = httpPort;
    } else {
        return std::nullopt;
    }
    const auto slash = text.find('/');
    url.authority = text.substr(0, slash);
    url.target = slash == text.npos ? "/" : text.substr(slash);
    const bool isPrintable = std::ranges::all_of(text, [](unsigned char byte) { return byte > ' '; });
    const bool namesStream =
        url.scheme == Scheme::http || (!url.application().empty() && !url.streamName().empty());
    return isPrintable && namesStream && splitAuthority(url) ? std::optional(url) : std::nullopt;
}

std::string MediaUrl::application() const {
    return target.substr(1, std::max<std::size_t>(lastSlash(target), 1) - 1);
}

std::string MediaUrl::streamName() const {
    return target.substr(lastSlash(target) + 1);
}

}  // namespace AVE
