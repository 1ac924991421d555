// What a web request costs the main thread: the CPU time that the app's Qt side of it (ui::WebRequest) takes
// from its making to its end, over HTTPS, the transfer itself being the thread "web"'s.

#include <QCoreApplication>
#include <QEventLoop>
#include <ctime>

#include "benchmarks/support/Figures.h"
#include "platform/storage/Folders.h"
#include "platform/storage/Settings.h"
#include "standins/base/CertificateAuthority.h"
#include "standins/base/HttpServer.h"
#include "ui/core/MainQueueBridge.h"
#include "ui/core/WebRequest.h"

namespace {

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

/// Whether it ended with the answer.
bool fetch(const QUrl& url) {
    QEventLoop loop;
    ui::WebRequest request({.url = url}, 1 << 20, nullptr);
    request.onFinished = [&] { loop.quit(); };
    loop.exec();
    return request.reply().failure == ui::WebRequest::Failure::none && request.reply().body == "{}";
}

}  // namespace

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    const ui::MainQueueBridge bridge;
    const auto folder = std::filesystem::temp_directory_path() / ("kx-bench-web-" + std::to_string(getpid()));
    const standins::CertificateAuthority authority(folder);
    platform::settings().set("tls.caFile", authority.caFile.string());
    standins::HttpServer server({.tls = &authority});
    server.route("/p", [](const standins::HttpRequest&) { return standins::HttpReply{.body = "{}"}; });
    const QUrl url(QString::fromStdString(server.url() + "/p"));
    // The first reads the trust file and loads the TLS code.
    if (!fetch(url)) {
        qCritical("the request has failed");
        return 1;
    }
    constexpr int requests = 200;
    const double start = threadCpuMs();
    for (int index = 0; index < requests; ++index) {
        if (!fetch(url)) {
            qCritical("the request has failed");
            return 1;
        }
    }
    bench::report("web.https_main_cpu_ms", (threadCpuMs() - start) / requests);
    std::filesystem::remove_all(folder);
}
