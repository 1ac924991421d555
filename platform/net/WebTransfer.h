// One request of WebClient's: its libcurl handle, the bounds that libcurl does not keep of itself, and what
// it has received. Thread "web", but for its construction.
#pragma once

#include <optional>
#include <string>

#include <curl/curl.h>

#include "platform/core/UniqueHandle.h"
#include "platform/net/ChunkLines.h"
#include "platform/net/TlsTrust.h"
#include "platform/net/WebExchange.h"

namespace platform::net {

class WebTransfer {
public:
    WebTransfer(std::uint64_t id, WebAsk ask, WebEvents events);
    WebTransfer(const WebTransfer&) = delete;
    WebTransfer& operator=(const WebTransfer&) = delete;
    ~WebTransfer();

    /// Sets every option; `authorities` beside the system's. False if libcurl refused one, which ended the
    /// transfer already.
    bool prepare(const TrustedAuthorities& authorities);
    CURL* handle() const { return handle_.get(); }
    std::uint64_t id() const { return id_; }
    bool mayWait() const { return ask_.mayWait; }

    /// libcurl has done with it: reports the end.
    void finish(CURLcode code);
    /// Reports an end of its own, without libcurl.
    void fail(WebFailure failure, const std::string& error);

private:
    static std::size_t receiveHeader(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t receiveBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t sendBody(char* data, std::size_t size, std::size_t count, void* self);
    static int progressed(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent);
    static int resolving(void*, void*, void* self);
    static int watched(CURL*, curl_infotype type, char* data, std::size_t size, void* self);
    static int socketMade(void* self, curl_socket_t, curlsocktype);

    void prepareMethod();
    void prepareFields();
    void prepareCallbacks();
    /// It has a connection of its own to make: its host's name is resolved, or its socket made.
    void began();
    bool headLine(std::string_view line);
    bool fieldLine(std::string_view line);
    bool endOfHead();
    void reportProgress();
    WebAnswer answer(CURLcode code);
    /// Stops the transfer, from within one of libcurl's callbacks, with that reason.
    void abort(WebFailure failure, std::string error);

    const std::uint64_t id_;
    WebAsk ask_;
    WebEvents events_;
    UniqueHandle<curl_slist, curl_slist_free_all> fields_;
    TrustedAuthorities authorities_;
    /// Ends first, before what it points to.
    UniqueHandle<CURL, curl_easy_cleanup> handle_;
    std::string errorText_;
    std::optional<std::pair<WebFailure, std::string>> abortReason_;
    bool hasStarted_ = false;
    bool hasEnded_ = false;  ///< The final head has come.
    std::int64_t headBytes_ = 0;
    int headLines_ = 0;
    bool inHead_ = false;  ///< Between a status line and the blank line that ends its head.
    bool hasLocation_ = false;
    int status_ = 0;  ///< Of the final head, once it has come.
    std::int64_t announcedBytes_ = -1;
    int transferCodings_ = 0;
    /// Of the final head's body, if it is chunked.
    std::optional<ChunkLines> chunkLines_;
    std::optional<std::string> length_;
    std::int64_t bodyBytes_ = 0;
    std::int64_t sentBytes_ = 0;  ///< Of the body, as the connection took them.
    std::size_t offeredBytes_ = 0;
    WebProgress reported_;
    std::string body_;
    std::vector<std::pair<std::string, std::string>> redirectCookies_;
};

}  // namespace platform::net
