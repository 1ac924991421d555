#include "standins/media/RtmpServer.h"

#include <algorithm>
#include <condition_variable>
#include <fstream>

#include <nlohmann/json.hpp>

#include "standins/base/ChildProcess.h"
#include "standins/base/HttpServer.h"
#include "standins/base/Journal.h"
#include "standins/base/StandinError.h"
#include "standins/base/TcpServer.h"

namespace standins {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int startAttempts = 5;
constexpr auto startPollInterval = 5ms;
constexpr auto longestStart = 30s;
// Callbacks travel on connections of their own, so the end of a publish can arrive just after its successor.
constexpr auto callbackOvertaking = 100ms;
// Publishes whose start came while the one before of their name still looked live, and whose fate nginx has
// not shown yet: they are few, since nginx refuses or takes each within moments.
constexpr std::size_t mostUndecided = 16;
// nginx's account of its sessions, which is a few kilobytes for each stream.
constexpr std::size_t mostStatBytes = 1 << 20;

// One process and no workers, so that nothing can outlive us. nginx reports through HTTP callbacks.
constexpr std::string_view configurationTemplate = R"(
load_module /usr/lib/nginx/modules/ngx_rtmp_module.so;
daemon off;
master_process off;
pid nginx.pid;
error_log nginx.log info;
events {}
rtmp {
    access_log off;
    server {
        listen 127.0.0.1:@port@;
        live on;
        wait_key on;
        @applications@
    }
}
http {
    access_log off;
    client_body_temp_path temp;
    proxy_temp_path temp;
    fastcgi_temp_path temp;
    uwsgi_temp_path temp;
    scgi_temp_path temp;
    server {
        listen 127.0.0.1:@controlPort@;
        location /control { rtmp_control all; }
        location /stat { rtmp_stat all; }
    }
}
)";

constexpr std::string_view applicationTemplate = R"(
        application "@name@" {
            record all;
            record_path "@folder@";
            record_suffix .part;
            on_publish @events@/publish;
            on_publish_done @events@/publish_done;
            on_record_done @events@/record_done;
        }
)";

std::string filled(std::string text, const std::map<std::string, std::string>& values) {
    for (const auto& [name, value] : values) {
        const std::string mark = "@" + name + "@";
        for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size())) {
            text.replace(at, mark.size(), value);
        }
    }
    return text;
}

// The file to which nginx records a stream.
std::string draftName(const std::string& stream) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    std::string name;
    for (const unsigned char byte : stream) {
        if (std::isalnum(byte) || std::string_view("-._~").find(byte) != std::string_view::npos) {
            name += byte;
        } else {
            name += {'%', digits[byte >> 4], digits[byte & 0xF]};
        }
    }
    return name + ".part";
}

int freePort() {
    return ClosedPort().port();
}

}  // namespace

class RtmpServer::Impl {
public:
    explicit Impl(Options options) : options_(std::move(options)) {
        options_.folder = fs::absolute(options_.folder);
        fs::create_directories(options_.folder);
        fs::remove(options_.folder / "nginx.pid");
        events_.route("/publish", [this](const HttpRequest& event) { return onPublish(event); });
        events_.route("/publish_done", [this](const HttpRequest& event) { return onPublishDone(event); });
        events_.route("/record_done", [this](const HttpRequest& event) { return onRecordDone(event); });
        if (options_.port != 0) {
            // For its error, which names the port, if somebody holds it.
            const TcpServer probe({options_.name, options_.port}, [](const auto&) {});
        }
        // Somebody else may take a free port before nginx does.
        for (int attempt = 0; !start(); ++attempt) {
            if (attempt == startAttempts) {
                throw StandinError("nginx does not start; see " + (options_.folder / "nginx.log").string());
            }
        }
    }

    ~Impl() { nginx_->stop(SIGKILL); }

    int port() const { return port_; }

    fs::path draftOf(const std::string& name) const { return options_.folder / draftName(name); }

    std::vector<Publish> publishes() {
        settleUndecided();
        const std::lock_guard lock(mutex_);
        std::vector<Publish> all;
        std::ranges::transform(sessions_, std::back_inserter(all), &Session::publish);
        return all;
    }

    void dropPublisher(const std::string& application, const std::string& name) {
        std::unique_lock lock(mutex_);
        const Session* session = liveSession(application, name);
        if (!session) {
            return;
        }
        const std::string target =
            "/control/drop/publisher?app=" + application + "&clientid=" + session->clientId;
        lock.unlock();
        if (const auto control = TcpConnection::connect(controlPort_)) {
            control->write("GET " + target + " HTTP/1.0\r\n\r\n");
            control->readSome();
        }
    }

    void delayPublishEnd(std::chrono::milliseconds delay) {
        events_.script("/publish_done", {.delay = delay});
    }

private:
    struct Session {
        std::string clientId;
        Publish publish;
        fs::path keptFile;
    };

    bool start() {
        port_ = options_.port != 0 ? options_.port : freePort();
        controlPort_ = freePort();
        std::string applications;
        for (const auto& application : options_.applications) {
            applications +=
                filled(std::string(applicationTemplate),
                       {{"name", application}, {"folder", options_.folder}, {"events", events_.url()}});
        }
        const fs::path configuration = options_.folder / "nginx.conf";
        std::ofstream(configuration) << filled(std::string(configurationTemplate),
                                               {{"port", std::to_string(port_)},
                                                {"controlPort", std::to_string(controlPort_)},
                                                {"applications", applications}});
        nginx_.emplace(ChildProcess::Options{
            .arguments = {"nginx", "-p", options_.folder, "-c", configuration, "-e", "nginx.log"},
            .ownLog = options_.folder / "nginx.log"});
        // nginx writes this file once it listens.
        const auto end = std::chrono::steady_clock::now() + longestStart;
        while (!fs::exists(options_.folder / "nginx.pid")) {
            if (nginx_->wait(startPollInterval) || std::chrono::steady_clock::now() > end) {
                return false;
            }
        }
        return true;
    }

    // nginx asks before it looks whether the name is in use; it then refuses a second publisher itself.
    HttpReply onPublish(const HttpRequest& event) {
        std::unique_lock lock(mutex_);
        const bool accepted = ended_.wait_for(lock, callbackOvertaking, [&] {
            return !liveSession(event.parameter("app"), event.parameter("name"));
        });
        // Even a publisher that is refused empties the file of its name.
        for (Session& session : sessions_) {
            if (session.publish.name == event.parameter("name")) {
                keepFile(session);
            }
        }
        // The stream's own query follows nginx's last field, "type".
        const auto query = event.body.find('&', event.body.find("&type=") + 1);
        Session session{event.parameter("clientid"),
                        {.application = event.parameter("app"),
                         .name = event.parameter("name"),
                         .query = query == std::string::npos ? "" : event.body.substr(query + 1),
                         .tcUrl = event.parameter("tcurl")}};
        if (accepted) {
            sessions_.push_back(std::move(session));
            note("publish", sessions_.back().publish);
        } else {
            // The end of the one before may only be late, as on a busy machine: nginx then takes this one,
            // which would never be listed if nobody asked nginx.
            if (undecided_.size() == mostUndecided) {
                undecided_.erase(undecided_.begin());
            }
            undecided_.push_back(std::move(session));
        }
        return {};
    }

    /// Lists the undecided publishes that nginx has taken since.
    void settleUndecided() {
        if (const std::lock_guard lock(mutex_); undecided_.empty()) {
            return;
        }
        const std::string stat = nginxStat();
        const std::lock_guard lock(mutex_);
        std::erase_if(undecided_, [&](Session& session) {
            if (!isPublishing(stat, session.clientId)) {
                return false;
            }
            sessions_.push_back(std::move(session));
            note("publish", sessions_.back().publish);
            return true;
        });
    }

    HttpReply onPublishDone(const HttpRequest& event) {
        const std::lock_guard lock(mutex_);
        // Refused, or ended before anybody looked.
        std::erase_if(undecided_, [&](const Session& session) {
            return session.clientId == event.parameter("clientid");
        });
        if (Session* session = sessionOf(event); session && session->publish.live) {
            session->publish.live = false;
            note("unpublish", session->publish);
            ended_.notify_all();
        }
        return {};
    }

    HttpReply onRecordDone(const HttpRequest& event) {
        const std::lock_guard lock(mutex_);
        if (Session* session = sessionOf(event)) {
            keepFile(*session);
            // nginx writes a file's header with its first frame: of a publish that ended before one, such as
            // a mixer's that was replaced at once, it leaves an empty file, which no player can read.
            std::error_code error;
            if (fs::file_size(session->keptFile, error) == 0 && !error) {
                fs::remove(session->keptFile, error);
            } else if (!error) {
                session->publish.recording = session->keptFile;
            }
            session->publish.finished = true;
        }
        return {};
    }

    /// Gives the session's file a name of its own; nginx goes on writing to it.
    void keepFile(Session& session) {
        if (session.keptFile.empty()) {
            session.keptFile = options_.folder / ("publish-" + std::to_string(++recordings_) + ".flv");
            std::error_code ignored;
            fs::rename(draftOf(session.publish.name), session.keptFile, ignored);
        }
    }

    /// nginx's own account of its sessions, as XML; empty if it cannot be had.
    std::string nginxStat() const {
        std::string reply;
        if (const auto control = TcpConnection::connect(controlPort_);
            control && control->write("GET /stat HTTP/1.0\r\n\r\n")) {
            while (reply.size() < mostStatBytes) {
                const auto part = control->readSome();
                if (!part) {
                    break;
                }
                reply += *part;
            }
        }
        return reply;
    }

    /// Whether the account shows the client as the publisher of a stream.
    static bool isPublishing(const std::string& stat, const std::string& clientId) {
        const auto client = stat.find("<client><id>" + clientId + "</id>");
        if (clientId.empty() || client == std::string::npos) {
            return false;
        }
        const auto end = stat.find("</client>", client);
        return stat.substr(client, end == std::string::npos ? std::string::npos : end - client)
                   .find("<publishing/>") != std::string::npos;
    }

    Session* liveSession(const std::string& application, const std::string& name) {
        const auto found = std::ranges::find_if(sessions_, [&](const Session& session) {
            return session.publish.live && session.publish.application == application &&
                   session.publish.name == name;
        });
        return found == sessions_.end() ? nullptr : &*found;
    }

    Session* sessionOf(const HttpRequest& event) {
        const auto found = std::ranges::find(sessions_.rbegin(), sessions_.rend(),
                                             event.parameter("clientid"), &Session::clientId);
        return found == sessions_.rend() ? nullptr : &*found;
    }

    void note(std::string_view event, const Publish& publish) const {
        if (options_.journal) {
            options_.journal->write(options_.name,
                                    {{"event", event}, {"app", publish.application}, {"name", publish.name}});
        }
    }

    Options options_;
    int port_ = 0;
    int controlPort_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable ended_;
    std::vector<Session> sessions_;
    std::vector<Session> undecided_;
    int recordings_ = 0;
    HttpServer events_{{.name = "nginx's callbacks"}};
    std::optional<ChildProcess> nginx_;
};

RtmpServer::RtmpServer(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

RtmpServer::~RtmpServer() = default;

int RtmpServer::port() const {
    return impl_->port();
}

std::string RtmpServer::url(const std::string& application) const {
    return "rtmp://127.0.0.1:" + std::to_string(port()) + "/" + application;
}

std::vector<Publish> RtmpServer::publishes() const {
    return impl_->publishes();
}

fs::path RtmpServer::draftOf(const std::string& name) const {
    return impl_->draftOf(name);
}

bool RtmpServer::isLive(const std::string& name) const {
    return std::ranges::any_of(publishes(),
                               [&](const Publish& publish) { return publish.live && publish.name == name; });
}

void RtmpServer::dropPublisher(const std::string& application, const std::string& name) {
    impl_->dropPublisher(application, name);
}

void RtmpServer::delayPublishEnd(std::chrono::milliseconds delay) {
    impl_->delayPublishEnd(delay);
}

}  // namespace standins
