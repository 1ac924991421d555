// An HTTP or HTTPS server on loopback that records every request and can be told to misbehave.
//
// Its methods may be called from any thread. Handlers run on the server's threads, several at a time.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace standins {

class CertificateAuthority;
class Journal;

struct FormPart {
    std::string name;
    std::string filename;
    std::string contentType;
    std::string content;
};

struct HttpRequest {
    using Fields = std::map<std::string, std::string>;

    std::string method;
    std::string target;  ///< Path and query, exactly as sent.
    std::string path;
    Fields query;
    Fields headers;  ///< Names in lower case.
    std::string body;
    Fields form;                  ///< The decoded body, if it is form-encoded.
    std::vector<FormPart> parts;  ///< In place of the body, if it is multipart.
    /// When the whole request had come, before any handling or scripted fault.
    std::chrono::steady_clock::time_point received;

    /// From the form (of either kind), else from the query, else empty.
    std::string parameter(const std::string& name) const;
    std::string header(const std::string& lowerCaseName) const;
};

struct HttpReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::multimap<std::string, std::string> headers;
};

/// What happens to a request in place of, or before, its normal handling.
struct HttpFault {
    static constexpr int always = -1;

    int times = 1;
    std::chrono::milliseconds delay{0};  ///< Real time.
    bool hold = false;                   ///< Wait for release().
    bool cut = false;                    ///< Close the connection without an answer.
    std::optional<HttpReply> reply;      ///< Answer this; the handler is not called.
};

class HttpServer {
public:
    using Handler = std::function<HttpReply(const HttpRequest&)>;

    struct Options {
        std::string name = "http";                  ///< For the journal and for errors.
        const CertificateAuthority* tls = nullptr;  ///< Plain HTTP without one.
        int port = 0;                               ///< 0 takes a free one.
        Journal* journal = nullptr;
    };

    /// Listens when it returns; throws StandinError if it cannot.
    explicit HttpServer(Options options);
    /// Ends held and delayed requests and waits for the handlers.
    ~HttpServer();

    int port() const;
    /// Such as "https://127.0.0.1:40123", without a closing slash.
    std::string url() const;

    /// Serves one path, whatever the verb. A path that ends in '*' serves all that begin so; the longest
    /// match wins. Everything else is answered 404.
    void route(const std::string& path, Handler handler);

    /// Faults of one path ('*' as above) are used up in the order of scripting.
    void script(const std::string& path, HttpFault fault);
    /// Lets the held requests go on.
    void release();
    /// Forgets all scripted faults, and releases.
    void heal();

    /// In order of arrival; a request is listed before it is answered.
    std::vector<HttpRequest> requests(const std::string& path = "*") const;
    void clearRequests();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace standins
