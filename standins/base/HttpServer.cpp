/*
 * Answers requests from a table of routes, after applying any scripted fault. Each request arrives
 * on its connection's thread through TcpServer and HttpProtocol and ends in Impl::respond(), which
 * journals it, records it, takes a fault, waits if told to, and then calls the handler. All that
 * changes sits in one State behind one mutex. The public methods alter it through with(), which
 * also wakes the requests that wait.
 */
#include "standins/base/HttpServer.h"

#include <algorithm>
#include <condition_variable>
#include <list>

#include <nlohmann/json.hpp>

#include "standins/base/HttpProtocol.h"
#include "standins/base/Journal.h"
#include "standins/base/TcpServer.h"

namespace standins {
namespace {

constexpr std::size_t journalledBodyBytes = 4096;

bool matches(std::string_view pattern, std::string_view path) {
    return pattern.ends_with('*') ? path.starts_with(pattern.substr(0, pattern.size() - 1)) : path == pattern;
}

std::string valueOrEmpty(const HttpRequest::Fields& fields, const std::string& name) {
    const auto found = fields.find(name);
    return found == fields.end() ? std::string() : found->second;
}

// A decoded form takes the place of the raw body, and parts are listed by size, without their
// content.
nlohmann::json journalEntry(const HttpRequest& request) {
    nlohmann::json entry = {{"method", request.method}, {"path", request.path}, {"query", request.query}};
    if (!request.form.empty()) {
        entry["form"] = request.form;
    } else if (!request.body.empty()) {
        // The cut may fall inside a UTF-8 character; Journal::write() copes with that.
        entry["body"] = request.body.substr(0, journalledBodyBytes);
    }
    for (const FormPart& part : request.parts) {
        entry["parts"].push_back(
            {{"name", part.name}, {"filename", part.filename}, {"bytes", part.content.size()}});
    }
    return entry;
}

}  // namespace

std::string HttpRequest::parameter(const std::string& name) const {
    for (const FormPart& part : parts) {
        // A part with a file name is an upload, not a field, and is passed over.
        if (part.name == name && part.filename.empty()) {
            return part.content;
        }
    }
    return valueOrEmpty(form.contains(name) ? form : query, name);
}

std::string HttpRequest::header(const std::string& lowerCaseName) const {
    return valueOrEmpty(headers, lowerCaseName);
}

class HttpServer::Impl {
public:
    struct State {
        std::map<std::string, Handler> routes;
        std::list<std::pair<std::string, HttpFault>> faults;
        std::vector<HttpRequest> requests;
        // Counts the calls of release(). A held request waits for the count to change, so it
        // cannot miss a release that comes while it sleeps.
        int releases = 0;
        bool stopping = false;
    };

    explicit Impl(Options options)
        : options(std::move(options)),
          protocol_(this->options.tls, [this](const HttpRequest& request) { return respond(request); }),
          server_({this->options.name, this->options.port},
                  [this](const auto& client) { protocol_.serve(*client); }) {}

    ~Impl() {
        // Must come before the members go: the server's destructor waits for its sessions, and one
        // in a hold would otherwise never end.
        with([](State& state) { state.stopping = true; });
    }

    int port() const { return server_.port(); }

    template <typename Use>
    std::invoke_result_t<Use, State&> with(Use use) {
        const std::lock_guard lock(mutex_);
        // Notifying before the change is sound, because a woken thread needs the mutex and so sees
        // the state after `use`.
        changed_.notify_all();
        return use(state_);
    }

    const Options options;

private:
    std::optional<HttpReply> respond(const HttpRequest& request) {
        if (options.journal) {
            options.journal->write(options.name, journalEntry(request));
        }
        std::unique_lock lock(mutex_);
        // Recorded under the same lock that takes the fault, so faults are used up in the order in
        // which requests() lists them.
        state_.requests.push_back(request);
        const HttpFault fault = takeFault(request.path);
        // Read before the delay, so a release during the delay also ends the hold. If it is 3
        // here, the hold lasts until the count is no longer 3; earlier releases do not help.
        const int releases = state_.releases;
        changed_.wait_for(lock, fault.delay, [&] { return state_.stopping; });
        changed_.wait(lock, [&] { return state_.stopping || !fault.hold || state_.releases != releases; });
        if (state_.stopping || fault.cut) {
            return std::nullopt;
        }
        // Looked up after the wait, so a route that was set meanwhile counts. The handler is
        // copied and the lock given up before the call, so handlers can run side by side and may
        // call this server's methods.
        const Handler handler = handlerFor(request.path);
        lock.unlock();
        if (fault.reply) {
            return fault.reply;
        }
        return handler ? handler(request) : HttpReply{404, "no such path\n", "text/plain"};
    }

    // Takes the first match in the order of scripting. With `times` at 2, the first request leaves
    // 1 and the second removes the entry. One that applies always is never counted down, and hides
    // later matches until heal(). The caller must hold the mutex.
    HttpFault takeFault(const std::string& path) {
        const auto scripted =
            std::ranges::find_if(state_.faults, [&](auto& entry) { return matches(entry.first, path); });
        if (scripted == state_.faults.end()) {
            return {};
        }
        // A copy, since the entry may be erased next. A request that has taken its fault keeps it,
        // even after heal().
        HttpFault fault = scripted->second;
        if (fault.times != HttpFault::always && --scripted->second.times <= 0) {
            state_.faults.erase(scripted);
        }
        return fault;
    }

    Handler handlerFor(const std::string& path) const {
        if (const auto exact = state_.routes.find(path); exact != state_.routes.end()) {
            return exact->second;
        }
        const std::pair<const std::string, Handler>* best = nullptr;
        for (const auto& route : state_.routes) {
            if (matches(route.first, path) && (!best || route.first.size() > best->first.size())) {
                best = &route;
            }
        }
        return best ? best->second : nullptr;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    State state_;
    HttpProtocol protocol_;
    TcpServer server_;  // Last, so that its sessions end before the rest goes.
};

HttpServer::HttpServer(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

HttpServer::~HttpServer() = default;

int HttpServer::port() const {
    return impl_->port();
}

std::string HttpServer::url() const {
    return (impl_->options.tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port());
}

void HttpServer::route(const std::string& path, Handler handler) {
    impl_->with([&](auto& state) { state.routes[path] = std::move(handler); });
}

void HttpServer::script(const std::string& path, HttpFault fault) {
    impl_->with([&](auto& state) { state.faults.emplace_back(path, std::move(fault)); });
}

void HttpServer::release() {
    impl_->with([](auto& state) { ++state.releases; });
}

// The faults go first; otherwise a request could take a hold just after the release and stay
// stuck.
void HttpServer::heal() {
    impl_->with([](auto& state) { state.faults.clear(); });
    release();
}

std::vector<HttpRequest> HttpServer::requests(const std::string& path) const {
    return impl_->with([&](auto& state) {
        std::vector<HttpRequest> matching;
        std::ranges::copy_if(state.requests, std::back_inserter(matching),
                             [&](const HttpRequest& request) { return matches(path, request.path); });
        return matching;
    });
}

void HttpServer::clearRequests() {
    impl_->with([](auto& state) { state.requests.clear(); });
}

}  // namespace standins
