// Speaks HTTP, with or without TLS, on connections that a TcpServer has accepted; private to HttpServer.
//
// cpp-httplib reads the requests and writes the replies. Its own listener is not used, because that can
// neither cut a connection nor stop without waiting for idle ones.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "standins/base/HttpServer.h"

namespace standins {

class TcpConnection;

class HttpProtocol {
public:
    /// No reply cuts the connection.
    using Responder = std::function<std::optional<HttpReply>(const HttpRequest&)>;

    HttpProtocol(const CertificateAuthority* tls, Responder responder);
    ~HttpProtocol();

    /// Serves requests until the connection ends. Any number of threads at once.
    void serve(TcpConnection& connection);

private:
    class Server;
    std::unique_ptr<Server> server_;
};

}  // namespace standins
