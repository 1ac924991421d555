#include "framework/xplatform/net/HttpClient.h"

#include <algorithm>
#include <cctype>

#include <curl/curl.h>

#include "framework/xplatform/common/Log.h"
#include "platform/core/UniqueHandle.h"
#include "platform/storage/Settings.h"

namespace kelu {
namespace {

constexpr char tag[] = "KeluHttpClient";
constexpr std::size_t maxBodyBytes = 16 << 20;

constexpr std::pair<CURLoption, long> standardOptions[] = {
    {CURLOPT_SSLVERSION, CURL_SSLVERSION_DEFAULT},
    {CURLOPT_SSL_SESSIONID_CACHE, 1},
    {CURLOPT_SSL_VERIFYPEER, 1},
    {CURLOPT_SSL_VERIFYHOST, 2},
    {CURLOPT_NOSIGNAL, 1},
    {CURLOPT_FOLLOWLOCATION, 1},
    {CURLOPT_MAXREDIRS, 10},
    {CURLOPT_AUTOREFERER, 1},
    {CURLOPT_CONNECTTIMEOUT_MS, 5000},
    {CURLOPT_TIMEOUT_MS, 60000},
    // When a reused connection breaks, curl sends the request again unasked, past the centre's count.
    {CURLOPT_FORBID_REUSE, 1},
};

using TextList = platform::UniqueHandle<curl_slist, curl_slist_free_all>;

curl_slist* append(TextList& list, const char* line) {
    list.reset(curl_slist_append(list.release(), line));
    return list.get();
}

std::size_t CURLWriteBodyCallback(char* data, std::size_t, std::size_t length, void* target) {
    KELU_DEBUG(tag, "%s", "CURLWriteBodyCallback");
    auto& body = *static_cast<std::string*>(target);
    if (body.size() + length > maxBodyBytes) {
        return 0;
    }
    body.append(data, length);
    return length;
}

bool IsSecureUrl(std::string_view url) {
    constexpr std::string_view secureScheme = "https:";
    return url.size() >= secureScheme.size() &&
           std::equal(secureScheme.begin(), secureScheme.end(), url.begin(), [](char scheme, char given) {
               return scheme == std::tolower(static_cast<unsigned char>(given));
           });
}

}  // namespace

struct CKeluHttpClient::Handles {
    TextList headers;
    TextList hostAddresses;
    platform::UniqueHandle<curl_mime, curl_mime_free> form;
    platform::UniqueHandle<CURL, curl_easy_cleanup> easy{curl_easy_init()};
};

CKeluHttpClient::CKeluHttpClient() : handles_(std::make_unique<Handles>()) {
    for (const auto& [option, value] : standardOptions) {
        curl_easy_setopt(GetHandle(), option, value);
    }
    // Some URLs come from the service; none may name a local file.
    curl_easy_setopt(GetHandle(), CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(GetHandle(), CURLOPT_WRITEFUNCTION, CURLWriteBodyCallback);
    curl_easy_setopt(GetHandle(), CURLOPT_WRITEDATA, &body_);
    if (const auto caFile = platform::settings().text("tls.caFile"); !caFile.empty()) {
        curl_easy_setopt(GetHandle(), CURLOPT_CAINFO, caFile.c_str());
    }
    AddHeader("Expect:");
}

CKeluHttpClient::~CKeluHttpClient() = default;

bool CKeluHttpClient::Post(const std::string& url, std::string_view body, bool isJson) {
    if (body.empty() || !SetUrl(url)) {
        return false;
    }
    KELU_NOTICE(tag, "[HttpClient Post] base Url %s, data length %u", url, body.size());
    // A name without a value removes the header that curl would add.
    AddHeader(isJson ? "Content-Type:application/json; charset=utf-8" : "Content-Type:");
    curl_easy_setopt(GetHandle(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    return curl_easy_setopt(GetHandle(), CURLOPT_COPYPOSTFIELDS, body.data()) == CURLE_OK;
}

bool CKeluHttpClient::PostForm(const std::string& url, const std::vector<FormPart>& parts) {
    if (parts.empty() || !SetUrl(url)) {
        return false;
    }
    handles_->form.reset(curl_mime_init(GetHandle()));
    for (const FormPart& part : parts) {
        curl_mimepart* added = curl_mime_addpart(handles_->form.get());
        curl_mime_name(added, part.name.c_str());
        curl_mime_data(added, part.content.data(), part.content.size());
        if (!part.filename.empty()) {
            curl_mime_filename(added, part.filename.c_str());
        }
    }
    return curl_easy_setopt(GetHandle(), CURLOPT_MIMEPOST, handles_->form.get()) == CURLE_OK;
}

bool CKeluHttpClient::Get(const std::string& url) {
    return SetUrl(url);
}

void CKeluHttpClient::SetUserAgent(const std::string& userAgent) {
    curl_easy_setopt(GetHandle(), CURLOPT_USERAGENT, userAgent.c_str());
}

void CKeluHttpClient::SetTimeout(std::uint32_t timeoutMs) {
    curl_easy_setopt(GetHandle(), CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
}

void CKeluHttpClient::SetHostAddresses(const UrlHost& host, const std::vector<HostAddress>& addresses) {
    if (IsIPAddress(host.name)) {
        return;
    }
    std::string list;
    for (const HostAddress& address : addresses) {
        list += list.empty() ? "" : ",";
        list += address.family == AF_INET6 ? '[' + address.ip + ']' : address.ip;
    }
    const auto entry = format("+%s:%s:%s", host.name, host.port, list);
    curl_easy_setopt(GetHandle(), CURLOPT_RESOLVE, append(handles_->hostAddresses, entry.c_str()));
}

std::uint32_t CKeluHttpClient::GetResponseCode() const {
    long status = 0;
    curl_easy_getinfo(GetHandle(), CURLINFO_RESPONSE_CODE, &status);
    return static_cast<std::uint32_t>(status);
}

void* CKeluHttpClient::GetHandle() const {
    return handles_->easy.get();
}

bool CKeluHttpClient::SetUrl(const std::string& url) {
    if (url.empty()) {
        return false;
    }
    url_ = url;
    // A redirect may lead from HTTP to HTTPS, never back: the request and its answer would travel in clear,
    // and the answer of whoever sits on the way would pass for the service's. Curl fails such a transfer.
    const char* redirectProtocols = IsSecureUrl(url) ? "https" : "http,https";
    curl_easy_setopt(GetHandle(), CURLOPT_REDIR_PROTOCOLS_STR, redirectProtocols);
    return curl_easy_setopt(GetHandle(), CURLOPT_URL, url.c_str()) == CURLE_OK;
}

void CKeluHttpClient::AddHeader(const char* line) {
    curl_easy_setopt(GetHandle(), CURLOPT_HTTPHEADER, append(handles_->headers, line));
}

}  // namespace kelu
