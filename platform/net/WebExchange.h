// What one web request asks for, what it reports on its way and how it ends: the plain data that passes
// between WebClient and its callers. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform::net {

using WebFields = std::vector<std::pair<std::string, std::string>>;

enum class WebFailure { none, cancelled, connection, malformed, tooLarge };

struct WebAsk {
    std::string method = "GET";
    std::string url;
    WebFields fields;  ///< Besides Host, Content-Length and Connection, which the client sets itself.
    std::string body;
    /// Beyond this the reply fails as too large.
    std::int64_t maxBodyBytes = 0;
    /// If not negative, a body longer than this is no failure: only its start is kept, and the rest is
    /// counted and dropped as it comes. maxBodyBytes still bounds the whole.
    std::int64_t keptBodyBytes = -1;
    /// If set, the body in place of `body`: bodySourceBytes bytes, asked for on the thread "web" only as the
    /// connection takes them. It fills at most `room` bytes and says how many; 0 means it has no more, and
    /// the request fails.
    std::function<std::size_t(char* data, std::size_t room)> bodySource;
    std::int64_t bodySourceBytes = 0;
    /// One of many that may wait, such as a picture's: these together never take the connections that the
    /// app's own requests need.
    bool mayWait = false;
};

struct WebProgress {
    std::int64_t receivedBytes = 0;  ///< Of the body.
    std::int64_t sentBytes = 0;      ///< Of the request's body, as the connection took them.
    int status = 0;                  ///< Of the final head, once it has come.
    /// The body's length that the final head announced, once it has come; -1 if it announced none. libcurl
    /// reads no more than that.
    std::int64_t announcedBytes = -1;
};

struct WebAnswer {
    int status = 0;
    WebFields fields;  ///< Of the final head.
    std::string body;  ///< Empty if it failed.
    WebFailure failure = WebFailure::none;
    std::string error;  ///< Why it failed; no part of the address.
    std::string url;    ///< Where it went last, after redirects.
    std::int64_t sentBytes = 0;
    std::int64_t receivedBytes = 0;
    /// The "Set-Cookie" lines of each redirect that was followed, with the address that sent them.
    std::vector<std::pair<std::string, std::string>> redirectCookies;
};

/// Each runs on the thread "web", and must only hand what it is given on.
struct WebEvents {
    /// The request has left the queue: its host's name is being resolved, or its connection made. Once.
    std::function<void()> started;
    std::function<void(const WebProgress&)> progressed;
    /// Once, last; never after the request was cancelled.
    std::function<void(WebAnswer)> ended;
};

}  // namespace platform::net
