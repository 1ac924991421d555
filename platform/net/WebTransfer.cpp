#include "platform/net/WebTransfer.h"

#include <algorithm>
#include <cstring>

#include "platform/net/WebClient.h"

namespace platform::net {
namespace {

/// The most that a body's announced length makes room for at once: a request may allow a body far larger than
/// memory and count it as it comes, and beyond this a body grows as it comes.
constexpr std::int64_t maxReservedBytes = 32 << 20;

/// The same name, whatever its case.
bool isNamed(std::string_view name, std::string_view wanted) {
    return name.size() == wanted.size() &&
           std::equal(name.begin(), name.end(), wanted.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

/// A line end in a field would start a field, or a request, of the text's own.
std::string oneLine(std::string text) {
    std::ranges::replace(text, '\r', ' ');
    std::ranges::replace(text, '\n', ' ');
    return text;
}

bool hasBody(const WebAsk& ask) {
    return ask.bodySource || !ask.body.empty() || ask.method == "POST" || ask.method == "PUT";
}

std::int64_t bodySize(const WebAsk& ask) {
    return ask.bodySource ? ask.bodySourceBytes : static_cast<std::int64_t>(ask.body.size());
}

/// What libcurl's own failures mean to a caller; `detail` is libcurl's own line, which may name the address.
std::pair<WebFailure, std::string> failureOf(CURLcode code, long redirects, std::string_view detail,
                                             bool withinHead) {
    const auto headTooLong = [] {
        return std::pair(WebFailure::malformed, "The reply's head is longer than " +
                                                    std::to_string(WebClient::maxHeadBytes) + " bytes or " +
                                                    std::to_string(WebClient::maxHeadLines) + " lines");
    };
    switch (code) {
    case CURLE_FILESIZE_EXCEEDED: return {WebFailure::tooLarge, "The reply is too large"};
    case CURLE_TOO_MANY_REDIRECTS: return {WebFailure::connection, "The request was redirected too often"};
    case CURLE_UNSUPPORTED_PROTOCOL:
        // The address was checked before it was asked: what is left is a redirect's, or the reply's own.
        if (redirects > 0) {
            return {WebFailure::connection, "The request was redirected to a less safe address"};
        }
        return {WebFailure::malformed, "The reply is not well formed HTTP"};
    case CURLE_OUT_OF_MEMORY:
        // What libcurl says of a line of the head without end, which never reached the bounds of whole lines.
        if (withinHead) {
            return headTooLong();
        }
        break;
    case CURLE_RECV_ERROR:
        // libcurl tells a chunk that it cannot read, or a head past its own bound, only in its words.
        if (detail.find("chunked-encoding") != std::string_view::npos) {
            return {WebFailure::malformed, "A chunk of the reply is not well formed"};
        }
        if (withinHead && detail.find("response headers") != std::string_view::npos) {
            return headTooLong();
        }
        break;
    case CURLE_BAD_FUNCTION_ARGUMENT:
        // Every option was checked as it was set: what is left is a line of the reply that is no field, in
        // its head or after its last chunk, such as the rest of a chunk whose size is written "0x5".
        if (detail.find("chunked-encoded") != std::string_view::npos) {
            return {WebFailure::malformed, "A chunk of the reply is not well formed"};
        }
        return {WebFailure::malformed, "The reply's head holds a line that is no field"};
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING: return {WebFailure::connection, "The connection ended before the reply did"};
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP3: return {WebFailure::malformed, "The reply is not well formed HTTP"};
    default: break;
    }
    return {WebFailure::connection, curl_easy_strerror(code)};
}

}  // namespace

WebTransfer::WebTransfer(std::uint64_t id, WebAsk ask, WebEvents events)
    : id_(id), ask_(std::move(ask)), events_(std::move(events)), handle_(curl_easy_init()) {}

WebTransfer::~WebTransfer() = default;

bool WebTransfer::prepare(const TrustedAuthorities& authorities) {
    CURL* easy = handle_.get();
    if (!easy) {
        fail(WebFailure::connection, "The request could not be made");
        return false;
    }
    const bool secure = ask_.url.starts_with("https:");
    bool ok = curl_easy_setopt(easy, CURLOPT_URL, ask_.url.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    // Never from HTTPS to HTTP.
    ok = ok &&
         curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https") == CURLE_OK;
    if (!ok) {
        fail(WebFailure::connection, "The address is not one of the web");
        return false;
    }
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    errorText_.assign(CURL_ERROR_SIZE, '\0');
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText_.data());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A transfer that ends while its host's name is being resolved leaves the resolver to finish on its own
    // thread, rather than stopping every other transfer until the name has come.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // Straight to the server, as the app has always gone: a proxy named in the environment would also take
    // the requests meant for loopback.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    // One request a connection, closed when it ends: a server sees a cancel or a time-out at once.
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // libcurl reads the text where it lies, while the transfer lives.
    authorities_ = authorities;
    if (authorities_) {
        curl_blob blob{const_cast<char*>(authorities_->data()), authorities_->size(), CURL_BLOB_NOCOPY};
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    }
    prepareMethod();
    prepareFields();
    prepareCallbacks();
    return true;
}

void WebTransfer::prepareMethod() {
    CURL* easy = handle_.get();
    if (ask_.method == "GET") {
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, WebClient::maxRedirects);
        curl_easy_setopt(easy, CURLOPT_UNRESTRICTED_AUTH, 0L);
    } else if (ask_.method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (ask_.method != "POST") {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, ask_.method.c_str());
    }
    if (hasBody(ask_)) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bodySize(ask_)));
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, &WebTransfer::sendBody);
        curl_easy_setopt(easy, CURLOPT_READDATA, this);
    }
}

void WebTransfer::prepareFields() {
    curl_slist* fields = nullptr;
    for (const auto& [name, value] : ask_.fields) {
        fields = curl_slist_append(fields, (oneLine(name) + ": " + oneLine(value)).c_str());
    }
    // The body goes at once, as it always has; nothing is asked in a compressed form, and no field is added
    // that the caller did not give.
    for (const char* field : {"Expect:", "Accept:", "Connection: close"}) {
        fields = curl_slist_append(fields, field);
    }
    if (std::ranges::none_of(ask_.fields,
                             [](const auto& field) { return isNamed(field.first, "content-type"); })) {
        fields = curl_slist_append(fields, "Content-Type:");
    }
    fields_.reset(fields);
    curl_easy_setopt(handle_.get(), CURLOPT_HTTPHEADER, fields);
}

void WebTransfer::prepareCallbacks() {
    CURL* easy = handle_.get();
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(ask_.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebTransfer::receiveHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebTransfer::receiveBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &WebTransfer::progressed);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    // A name that resolves slowly is part of the request's time; a name already known goes to the socket.
    curl_easy_setopt(easy, CURLOPT_RESOLVER_START_FUNCTION, &WebTransfer::resolving);
    curl_easy_setopt(easy, CURLOPT_RESOLVER_START_DATA, this);
    curl_easy_setopt(easy, CURLOPT_SOCKOPTFUNCTION, &WebTransfer::socketMade);
    curl_easy_setopt(easy, CURLOPT_SOCKOPTDATA, this);
    // What comes in, as it comes, before libcurl reads the chunks; nothing is written anywhere.
    curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, &WebTransfer::watched);
    curl_easy_setopt(easy, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
}

void WebTransfer::abort(WebFailure failure, std::string error) {
    if (!abortReason_) {
        abortReason_.emplace(failure, std::move(error));
    }
}

void WebTransfer::began() {
    if (!std::exchange(hasStarted_, true) && events_.started) {
        events_.started();
    }
}

int WebTransfer::resolving(void*, void*, void* self) {
    static_cast<WebTransfer*>(self)->began();
    return 0;
}

int WebTransfer::watched(CURL*, curl_infotype type, char* data, std::size_t size, void* self) {
    auto& transfer = *static_cast<WebTransfer*>(self);
    if (type != CURLINFO_DATA_IN || !transfer.chunkLines_) {
        return 0;
    }
    // Each ends the transfer at its next callback, or fails it if libcurl took the line for its last chunk.
    if (!transfer.chunkLines_->take(std::string_view(data, size))) {
        transfer.abort(WebFailure::malformed, "A chunk of the reply is not well formed");
    } else if (transfer.chunkLines_->announcedBytes() >
                   static_cast<std::uint64_t>(transfer.ask_.maxBodyBytes) &&
               transfer.ask_.maxBodyBytes >= 0) {
        // As a length that is too large: what the body may be is known before its bytes come.
        transfer.abort(WebFailure::tooLarge, "The reply is too large");
    }
    return 0;
}

int WebTransfer::socketMade(void* self, curl_socket_t, curlsocktype) {
    static_cast<WebTransfer*>(self)->began();
    return CURL_SOCKOPT_OK;
}

std::size_t WebTransfer::receiveHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<WebTransfer*>(self);
    const std::size_t bytes = size * count;
    transfer.headBytes_ += static_cast<std::int64_t>(bytes);
    ++transfer.headLines_;
    if (transfer.headBytes_ > WebClient::maxHeadBytes || transfer.headLines_ > WebClient::maxHeadLines) {
        transfer.abort(WebFailure::malformed, "The reply's head is longer than " +
                                                  std::to_string(WebClient::maxHeadBytes) + " bytes or " +
                                                  std::to_string(WebClient::maxHeadLines) + " lines");
        return 0;
    }
    return transfer.headLine(std::string_view(data, bytes)) ? bytes : 0;
}

bool WebTransfer::headLine(std::string_view line) {
    if (line.find('\0') != std::string_view::npos) {
        abort(WebFailure::malformed, "The reply's head holds a NUL");
        return false;
    }
    if (hasEnded_) {
        return true;  // Trailers are counted against the head's bounds, and dropped.
    }
    if (!inHead_) {
        // The status line, which libcurl has read.
        inHead_ = true;
        transferCodings_ = 0;
        chunkLines_.reset();
        length_.reset();
        hasLocation_ = false;
        return true;
    }
    if (line == "\r\n" || line == "\n") {
        inHead_ = false;
        return endOfHead();
    }
    return fieldLine(line);
}

// libcurl reads the fields itself; these are the readings it is lenient about.
bool WebTransfer::fieldLine(std::string_view line) {
    if (line.front() == ' ' || line.front() == '\t') {
        return true;  // An old server's fold, which continues the field before.
    }
    const std::size_t colon = line.find(':');
    const std::string_view name = line.substr(0, colon);
    if (colon == std::string_view::npos || name.empty() ||
        name.find_first_of(" \t") != std::string_view::npos) {
        abort(WebFailure::malformed, "The reply's head holds a line that is no field");
        return false;
    }
    const std::string_view value = trimmed(line.substr(colon + 1));
    if (isNamed(name, "transfer-encoding")) {
        if (++transferCodings_ > 1 || !isNamed(value, "chunked")) {
            abort(WebFailure::malformed, "The reply's transfer coding is not chunked alone");
            return false;
        }
        chunkLines_.emplace();
    } else if (isNamed(name, "content-length")) {
        // A field given twice, or one value listed twice, such as "5, 5", is one length if all agree.
        std::string_view rest = value;
        while (true) {
            const std::size_t comma = rest.find(',');
            const std::string_view one = trimmed(rest.substr(0, comma));
            if (one.empty() || one.find_first_not_of("0123456789") != std::string_view::npos ||
                (length_ && *length_ != one)) {
                abort(WebFailure::malformed, "The reply's length is not one number");
                return false;
            }
            length_ = std::string(one);
            if (comma == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(comma + 1);
        }
    } else if (isNamed(name, "location")) {
        hasLocation_ = !value.empty();
    } else if (isNamed(name, "set-cookie")) {
        // Kept as a redirect's until the head's end says otherwise; the address is filled in there.
        redirectCookies_.emplace_back(std::string(), std::string(value));
    }
    return true;
}

bool WebTransfer::endOfHead() {
    long status = 0;
    curl_easy_getinfo(handle_.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status < 100 || status > 599) {
        abort(WebFailure::malformed, "The reply's status is no status");
        return false;
    }
    if (status == 101) {
        abort(WebFailure::malformed, "The server switched protocols unasked");
        return false;
    }
    // What libcurl follows.
    const bool isRedirect = status / 100 == 3 && status != 304 && hasLocation_ && ask_.method == "GET";
    if (status / 100 == 1) {
        // An interim head: the final one follows, within the same bounds. Its cookies are no redirect's.
        std::erase_if(redirectCookies_, [](const auto& cookie) { return cookie.first.empty(); });
        return true;
    }
    if (isRedirect) {
        // libcurl drops the body of a redirect that it follows.
        chunkLines_.reset();
        char* url = nullptr;
        curl_easy_getinfo(handle_.get(), CURLINFO_EFFECTIVE_URL, &url);
        for (auto& cookie : redirectCookies_) {
            if (cookie.first.empty()) {
                cookie.first = url ? url : "";
            }
        }
        headBytes_ = 0;
        headLines_ = 0;
    } else {
        std::erase_if(redirectCookies_, [](const auto& cookie) { return cookie.first.empty(); });
        hasEnded_ = true;
        status_ = static_cast<int>(status);
        // As libcurl took it from the head, which it reads no further than: -1 for a chunked body or one
        // that the connection's end delimits.
        curl_off_t announced = -1;
        curl_easy_getinfo(handle_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        announcedBytes_ = announced;
    }
    reportProgress();
    return true;
}

std::size_t WebTransfer::receiveBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<WebTransfer*>(self);
    const std::size_t bytes = size * count;
    if (transfer.abortReason_) {
        return 0;
    }
    if (transfer.bodyBytes_ + static_cast<std::int64_t>(bytes) > transfer.ask_.maxBodyBytes) {
        transfer.abort(WebFailure::tooLarge, "The reply is too large");
        return 0;
    }
    const std::int64_t kept = transfer.ask_.keptBodyBytes;
    if (transfer.bodyBytes_ == 0 && transfer.announcedBytes_ > 0 && transfer.ask_.maxBodyBytes >= 0 &&
        transfer.announcedBytes_ <= transfer.ask_.maxBodyBytes) {
        // A body that grows as it comes is copied at each step, and the allocator keeps what it left behind.
        // A length beyond the bound fails the reply before its body; libcurl reads no further than it.
        transfer.body_.reserve(static_cast<std::size_t>(std::min(
            {kept < 0 ? transfer.announcedBytes_ : kept, transfer.announcedBytes_, maxReservedBytes})));
    }
    const std::size_t room =
        kept < 0 ? bytes
                 : static_cast<std::size_t>(std::max<std::int64_t>(0, kept - std::ssize(transfer.body_)));
    transfer.body_.append(data, std::min(bytes, room));
    transfer.bodyBytes_ += static_cast<std::int64_t>(bytes);
    transfer.reportProgress();
    return bytes;
}

std::size_t WebTransfer::sendBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<WebTransfer*>(self);
    const std::size_t room = size * count;
    const WebAsk& ask = transfer.ask_;
    if (!ask.bodySource) {
        const std::size_t given = std::min(room, ask.body.size() - transfer.offeredBytes_);
        std::memcpy(data, ask.body.data() + transfer.offeredBytes_, given);
        transfer.offeredBytes_ += given;
        return given;
    }
    const auto left = static_cast<std::size_t>(ask.bodySourceBytes) - transfer.offeredBytes_;
    if (left == 0) {
        return 0;
    }
    const std::size_t given = std::min(ask.bodySource(data, std::min(room, left)), std::min(room, left));
    if (given == 0) {
        transfer.abort(WebFailure::connection, "The request's body could not be read whole");
        return CURL_READFUNC_ABORT;
    }
    transfer.offeredBytes_ += given;
    return given;
}

int WebTransfer::progressed(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent) {
    auto& transfer = *static_cast<WebTransfer*>(self);
    transfer.sentBytes_ = sent;
    transfer.reportProgress();
    return transfer.abortReason_ ? 1 : 0;
}

void WebTransfer::reportProgress() {
    const WebProgress next{bodyBytes_, sentBytes_, status_, announcedBytes_};
    if (next.receivedBytes == reported_.receivedBytes && next.sentBytes == reported_.sentBytes &&
        next.status == reported_.status && next.announcedBytes == reported_.announcedBytes) {
        return;
    }
    reported_ = next;
    if (events_.progressed) {
        events_.progressed(next);
    }
}

void WebTransfer::fail(WebFailure failure, const std::string& error) {
    WebAnswer answer;
    answer.failure = failure;
    answer.error = error;
    answer.url = ask_.url;
    if (events_.ended) {
        events_.ended(std::move(answer));
    }
}

void WebTransfer::finish(CURLcode code) {
    WebAnswer ended = answer(code);
    if (events_.ended) {
        events_.ended(std::move(ended));
    }
}

WebAnswer WebTransfer::answer(CURLcode code) {
    CURL* easy = handle_.get();
    WebAnswer answer;
    long redirects = 0;
    char* url = nullptr;
    curl_off_t uploaded = 0;
    curl_easy_getinfo(easy, CURLINFO_REDIRECT_COUNT, &redirects);
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &url);
    curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &uploaded);
    answer.status = status_;
    if (!hasEnded_) {
        // A reply refused within its final head, by its length, still tells its status.
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        answer.status = status >= 200 && status <= 599 ? static_cast<int>(status) : 0;
    }
    answer.url = url ? url : ask_.url;
    answer.sentBytes = uploaded;
    answer.receivedBytes = bodyBytes_;
    if (abortReason_) {
        std::tie(answer.failure, answer.error) = *abortReason_;
    } else if (code != CURLE_OK) {
        std::tie(answer.failure, answer.error) = failureOf(code, redirects, errorText_.c_str(), !hasEnded_);
    } else if (!hasEnded_) {
        answer.failure = WebFailure::malformed;
        answer.error = "The reply ended without its head";
    } else if (hasBody(ask_) && uploaded < bodySize(ask_)) {
        // A server that answers at once, without reading the body, did not take it.
        answer.failure = WebFailure::connection;
        answer.error = "The server answered before it took the whole body (" + std::to_string(uploaded) +
                       " of " + std::to_string(bodySize(ask_)) + " bytes)";
    }
    if (answer.failure == WebFailure::none) {
        answer.body = std::move(body_);
        answer.redirectCookies = std::move(redirectCookies_);
    }
    curl_header* previous = nullptr;
    while (hasEnded_ && (previous = curl_easy_nextheader(easy, CURLH_HEADER, -1, previous))) {
        answer.fields.emplace_back(previous->name, previous->value);
    }
    return answer;
}

}  // namespace platform::net
