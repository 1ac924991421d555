#include "framework/xplatform/common/Network.h"

#include <algorithm>

#include <arpa/inet.h>
#include <netdb.h>

#include "platform/core/UniqueHandle.h"

namespace kelu {

std::vector<HostAddress> ResolveHost(const std::string& host) {
    const addrinfo hints{.ai_socktype = SOCK_STREAM};
    addrinfo* first = nullptr;
    if (host.empty() || ::getaddrinfo(host.c_str(), nullptr, &hints, &first) != 0) {
        return {};
    }
    const platform::UniqueHandle<addrinfo, ::freeaddrinfo> list(first);
    std::vector<HostAddress> addresses;
    for (const addrinfo* entry = first; entry != nullptr; entry = entry->ai_next) {
        char text[NI_MAXHOST];
        if (::getnameinfo(entry->ai_addr, entry->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) !=
            0) {
            continue;
        }
        if (HostAddress address{text, entry->ai_family}; std::ranges::count(addresses, address) == 0) {
            addresses.push_back(std::move(address));
        }
    }
    return addresses;
}

bool IsIPAddress(const std::string& host) {
    in6_addr address;
    return ::inet_pton(AF_INET, host.c_str(), &address) == 1 ||
           ::inet_pton(AF_INET6, host.c_str(), &address) == 1;
}

}  // namespace kelu
