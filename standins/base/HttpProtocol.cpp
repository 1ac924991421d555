/*
 * Runs cpp-httplib's request handling over a socket that was accepted elsewhere. serve() does the
 * TLS handshake if there is a context, wraps the connection in a stream, and lets the library
 * process one request after another until one fails or the connection is to close. The library
 * calls back on the same thread, where the raw request is turned into an HttpRequest, its body is
 * read and the responder is asked for a reply. If there is none, the thread-local currentStream
 * leads back to the connection to cut it.
 */
#include "standins/base/HttpProtocol.h"

#include <algorithm>
#include <csignal>

#include <httplib.h>

#include "standins/base/CertificateAuthority.h"
#include "standins/base/StandinError.h"
#include "standins/base/TcpServer.h"

namespace standins {
namespace {

using TlsContext = std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)>;
using TlsSession = std::unique_ptr<SSL, decltype(&SSL_free)>;

constexpr int keepAliveSeconds = 3600;

// Lets the library read and write through a TcpConnection, encrypted if `tls` is set. It owns
// neither, so both must outlive it.
class ConnectionStream : public httplib::Stream {
public:
    ConnectionStream(TcpConnection& connection, SSL* tls) : connection_(connection), tls_(tls) {}

    bool is_readable() const override { return true; }
    bool is_writable() const override { return true; }
    socket_t socket() const override { return connection_.descriptor(); }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        get_local_ip_and_port(ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 0;
    }

    ssize_t read(char* bytes, size_t size) override {
        if (!tls_) {
            // As the library expects of a stream, 0 means that the peer has finished and a
            // negative count is an error.
            return recv(socket(), bytes, size, 0);
        }
        return SSL_read(tls_, bytes, static_cast<int>(size));
    }

    ssize_t write(const char* bytes, size_t size) override {
        // Both branches block until all bytes are taken or the write fails, so success can be
        // reported as the full size.
        const bool written =
            tls_ ? SSL_write(tls_, bytes, static_cast<int>(size)) > 0 : connection_.write({bytes, size});
        return written ? static_cast<ssize_t>(size) : -1;
    }

    // Shuts the socket down but leaves the stream in place, because the library is still inside
    // process_request(). Its next write fails, and that ends the loop in serve().
    void cut() { connection_.close(); }

private:
    TcpConnection& connection_;
    SSL* tls_;
};

// The library hands a handler the request but not its connection; each connection has a thread.
thread_local ConnectionStream* currentStream = nullptr;

// Loads the chain and its key once; serve() then makes a session from this context for each
// connection.
TlsContext contextFor(const CertificateAuthority& authority) {
    TlsContext context(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
    if (!context ||
        SSL_CTX_use_certificate_chain_file(context.get(), authority.certificateFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context.get(), authority.keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
        throw StandinError("cannot load " + authority.certificateFile.string() +
                           "; start the stand-ins again");
    }
    return context;
}

// The library's own decoder splits a value at each further '='.
HttpRequest::Fields decodeFields(std::string_view text) {
    // For "a=b=c&d" this gives a → "b=c" and d → "". Of a repeated name, the last value stays.
    HttpRequest::Fields fields;
    while (!text.empty()) {
        const std::string pair(text.substr(0, text.find('&')));
        // The 1 is for the '&'. The last pair has none, and the minimum keeps the prefix within
        // the text.
        text.remove_prefix(std::min(text.size(), pair.size() + 1));
        // Without '=', this is the end of the pair: the whole pair is the name and the value is
        // empty.
        const std::size_t equals = std::min(pair.find('='), pair.size());
        fields[httplib::detail::decode_url(pair.substr(0, equals), true)] =
            httplib::detail::decode_url(pair.substr(std::min(equals + 1, pair.size())), true);
    }
    return fields;
}

HttpRequest headOf(const httplib::Request& raw) {
    HttpRequest request{.method = raw.method, .target = raw.target, .path = raw.path};
    if (const auto mark = raw.target.find('?'); mark != std::string::npos) {
        request.query = decodeFields(std::string_view(raw.target).substr(mark + 1));
    }
    // The headers are copied because the names in the library's map are const and cannot be put
    // into lower case in place. Of a repeated header, the last value stays.
    for (auto [name, value] :
         std::vector<std::pair<std::string, std::string>>(raw.headers.begin(), raw.headers.end())) {
        std::ranges::transform(name, name.begin(), [](unsigned char letter) { return std::tolower(letter); });
        request.headers[name] = value;
    }
    return request;
}

// Returns false if the body broke off; the caller then drops the request, and the responder never
// sees it.
bool readBody(const httplib::Request& raw, const httplib::ContentReader& read, HttpRequest& request) {
    // A request with neither header has no body, so there is nothing to wait for.
    if (!raw.has_header("Content-Length") && !raw.has_header("Transfer-Encoding")) {
        return true;
    }
    if (raw.is_multipart_form_data()) {
        return read(
            [&](const httplib::MultipartFormData& part) {
                // Called at the start of a part, before its content, so that back() below is the
                // part being filled. The content may come in several pieces.
                request.parts.push_back({part.name, part.filename, part.content_type});
                return true;
            },
            [&](const char* bytes, size_t size) {
                request.parts.back().content.append(bytes, size);
                return true;
            });
    }
    const bool complete = read([&](const char* bytes, size_t size) {
        request.body.append(bytes, size);
        return true;
    });
    if (request.header("content-type").starts_with("application/x-www-form-urlencoded")) {
        request.form = decodeFields(request.body);
    }
    return complete;
}

}  // namespace

// Nothing here changes after construction, so several threads can be in serve() at once.
class HttpProtocol::Server : public httplib::Server {
public:
    Server(const CertificateAuthority* tls, Responder responder)
        : tls_(tls ? contextFor(*tls) : TlsContext(nullptr, SSL_CTX_free)), responder_(std::move(responder)) {
        // This holds for the whole process, not just for this server.
        std::signal(SIGPIPE, SIG_IGN);  // OpenSSL writes without MSG_NOSIGNAL.
        set_keep_alive_timeout(keepAliveSeconds);
        const auto withBody = [this](const auto& raw, auto& response, const httplib::ContentReader& read) {
            if (HttpRequest request = headOf(raw); readBody(raw, read, request)) {
                respond(request, response);
            }
        };
        Get(".*", [this](const auto& raw, auto& response) { respond(headOf(raw), response); });
        Post(".*", HandlerWithContentReader(withBody));
        Put(".*", HandlerWithContentReader(withBody));
        Delete(".*", HandlerWithContentReader(withBody));
    }

    void serve(TcpConnection& connection) {
        // Stays null for plain HTTP, which the stream takes as the sign to use the bare socket.
        // Freeing the session does not close the descriptor; that stays with the TcpConnection.
        const TlsSession session(tls_ ? SSL_new(tls_.get()) : nullptr, SSL_free);
        if (tls_ &&
            (SSL_set_fd(session.get(), connection.descriptor()) != 1 || SSL_accept(session.get()) != 1)) {
            return;
        }
        ConnectionStream stream(connection, session.get());
        // Must be set before process_request(), whose handlers run on this thread and may cut
        // through it.
        currentStream = &stream;
        for (bool closed = false; !closed && process_request(stream, false, closed, nullptr);) {
        }
        currentStream = nullptr;
    }

private:
    // Takes a copy, so that the time of arrival can be filled in. The body has been read by now.
    void respond(HttpRequest request, httplib::Response& response) {
        request.received = std::chrono::steady_clock::now();
        const auto reply = responder_(request);
        if (!reply) {
            currentStream->cut();
            return;
        }
        response.status = reply->status;
        response.set_content(reply->body, reply->contentType);
        // Both sides are multimaps, so repeated names such as Set-Cookie are all sent.
        response.headers.insert(reply->headers.begin(), reply->headers.end());
    }

    TlsContext tls_;
    Responder responder_;
};

HttpProtocol::HttpProtocol(const CertificateAuthority* tls, Responder responder)
    : server_(std::make_unique<Server>(tls, std::move(responder))) {}

HttpProtocol::~HttpProtocol() = default;

void HttpProtocol::serve(TcpConnection& connection) {
    server_->serve(connection);
}

}  // namespace standins
