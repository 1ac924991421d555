// The process's HTTP client: every web request of the app goes through it. Any thread may start or cancel a
// request; the transfers themselves live on the thread "web", which runs one loop over libcurl's multi
// interface and waits in it for sockets or for a job.
//
// Connections are few and bounded: at most maxHostConnections to one host and maxConnections in all, so that
// a thousand silent pictures cannot take the process's descriptors. Requests that may wait (pictures) have
// at most maxWaitingKindConnections of those, so that the app's own requests always find one. Requests
// beyond wait in their turn, and a request's time limits, which its caller keeps, count from
// WebEvents::started. Each connection serves one
// request and is closed when that ends, whichever way it ends, so that a server sees a cancel or a time-out
// at once.
//
// What a server sends is bounded as it comes: all heads of one reply together (interim ones included) by
// their bytes and lines, and the body by what the caller allows. A transfer coding other than chunked, a
// second transfer coding or lengths that disagree are refused, and nothing is asked in a compressed form.
// Over HTTPS verification is always on, with TlsTrust's authorities beside the system's. A GET follows a few
// redirects, none from HTTPS to HTTP; a redirect to another scheme, host or port drops the fields that may
// hold secrets.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/net/WebExchange.h"

namespace platform::net {

class WebClient {
public:
    using Id = std::uint64_t;

    static constexpr long maxHostConnections = 6;
    /// Well below the usual limit of 1,024 descriptors, which the files and the live also need.
    static constexpr long maxConnections = 48;
    static constexpr long maxWaitingKindConnections = 40;
    /// A platform's head is a few hundred bytes; a few cookies make it a few kilobytes.
    static constexpr std::int64_t maxHeadBytes = 64 << 10;
    static constexpr int maxHeadLines = 128;
    static constexpr long maxRedirects = 5;

    /// Lives until stop().
    static WebClient& shared();

    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    /// The request joins the queue; `events` tell how it goes. Any thread.
    Id start(WebAsk ask, WebEvents events);
    /// Ends the request and closes its connection; none of its events begins after this has run on the
    /// thread "web". Any thread; does nothing for a request that has ended.
    void cancel(Id id);

    /// Ends every request without its events, and the thread with them. For the end of the program.
    void stop();

private:
    class Loop;

    WebClient();
    ~WebClient();

    std::unique_ptr<Loop> loop_;
};

}  // namespace platform::net
