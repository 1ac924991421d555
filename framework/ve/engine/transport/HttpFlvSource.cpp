// Playing FLV over HTTP.

#include "framework/ve/engine/base/Log.h"
#include "framework/ve/engine/transport/FlvReader.h"
#include "framework/ve/engine/transport/HttpResponseReader.h"
#include "framework/ve/engine/transport/MediaSource.h"

namespace AVE {
namespace {

constexpr int statusOk = 200;
constexpr int redirectionClass = 3;

bool sendRequest(const MediaSource::Job& job, Link::Clock::time_point deadline) {
    // A given address replaces only the host to connect to; the request still names the authority
    // of the URL.
    if (!job.link.connect(job.ip.empty() ? job.url.host : job.ip, job.url.port, deadline)) {
        return false;
    }
    std::string request = "GET " + job.url.target + " HTTP/1.1\r\nHost: " + job.url.authority +
                          "\r\nAccept: */*\r\nConnection: close\r\n\r\n";
    while (!request.empty()) {
        // wait returns true at the deadline too, so the clock must be asked as well. send may take
        // only part of the request, or nothing, and the loop goes on with the remainder.
        const auto count = Link::Clock::now() < deadline && job.link.wait(deadline, true)
                               ? job.link.send(request)
                               : std::nullopt;
        if (!count) {
            return false;
        }
        request.erase(0, *count);
    }
    return true;
}

// A server must not be able to send the player to a file of this machine.
bool reportRedirect(const MediaSource::Job& job, const std::string& location) {
    // A location that starts with a slash is completed with the server just asked.
    const std::string url = location.starts_with('/') ? "http://" + job.url.authority + location : location;
    const auto parsed = MediaUrl::parse(url);
    if (!parsed || parsed->scheme == MediaUrl::Scheme::file) {
        return false;
    }
    job.listener.OnRedirect(url);
    return true;
}

}  // namespace

// Plays until the connection ends, falls silent, breaks the format or is interrupted, and returns
// false in these cases; only a reported redirect returns true. At first one deadline covers
// connecting, the request, the response head and the FLV header together.
bool playHttpFlv(const MediaSource::Job& job) {
    auto deadline = Link::Clock::now() + job.timeouts.setUp;
    if (!sendRequest(job, deadline)) {
        return false;
    }
    HttpResponseReader response;
    FlvReader flv;
    while (Link::Clock::now() < deadline && job.link.wait(deadline)) {
        const auto bytes = job.link.receive();
        const auto body = bytes ? response.feed(*bytes) : std::nullopt;
        // The status stays 0 until the head is complete, so the location has been read by now,
        // wherever it stood among the headers.
        if (response.status() != 0 && response.status() != statusOk) {
            CLog::RT("[WARN] http flv -- %s answers %d\n", job.url.authority, response.status());
            return response.status() / 100 == redirectionClass && reportRedirect(job, response.location());
        }
        // Noted before feeding, so that OnPlaying comes once and ahead of the first tag.
        const bool wasPlaying = flv.hasReadHeader();
        std::deque<Message> tags;
        // Tags completed ahead of a malformed one are still handed on before the loop ends.
        const bool goesOn = body && flv.feed(*body, tags);
        if (flv.hasReadHeader() && !wasPlaying) {
            job.listener.OnPlaying();
        }
        for (const Message& tag : tags) {
            job.listener.OnTag(tag);
        }
        if (!goesOn) {
            break;
        }
        // From the FLV header on, each piece with body bytes renews the deadline. A wake without
        // data, or the chunk framing alone, does not count as a sign of life.
        if (flv.hasReadHeader() && !body->empty()) {
            deadline = Link::Clock::now() + job.timeouts.silence;
        }
    }
    return false;
}

}  // namespace AVE
