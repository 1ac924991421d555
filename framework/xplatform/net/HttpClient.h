// One HTTP transfer. Its centre makes it, hands it to a request's prepare function and runs it, all on the
// centre's task. Certificates are always verified, against the setting "tls.caFile" when that is set.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/xplatform/common/Network.h"
#include "framework/xplatform/net/Url.h"

namespace kelu {

class CKeluHttpClient {
public:
    struct FormPart {
        std::string name;
        std::string content;
        std::string filename;  ///< Empty for a plain field.
    };

    CKeluHttpClient();
    ~CKeluHttpClient();

    /// Each chooses what the transfer does, and returns false for an empty URL or body.
    /// Only with `isJson` does the request name a content type.
    bool Post(const std::string& url, std::string_view body, bool isJson = false);
    bool PostForm(const std::string& url, const std::vector<FormPart>& parts);
    bool Get(const std::string& url);

    void SetUserAgent(const std::string& userAgent);
    /// For the whole transfer, in place of a minute.
    void SetTimeout(std::uint32_t timeoutMs);
    /// Connects to these addresses and spares the transfer a look-up of its own.
    void SetHostAddresses(const UrlHost& host, const std::vector<HostAddress>& addresses);

    const std::string& GetUrl() const { return url_; }
    std::uint32_t GetResponseCode() const;
    const std::string& GetBody() const { return body_; }
    /// The curl easy handle.
    void* GetHandle() const;

private:
    struct Handles;

    bool SetUrl(const std::string& url);
    void AddHeader(const char* line);

    std::string url_;
    std::string body_;
    std::unique_ptr<Handles> handles_;
};

}  // namespace kelu
