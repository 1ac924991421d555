#include "framework/xplatform/net/HttpCenter.h"

#include <curl/curl.h>

#include "framework/xplatform/common/Log.h"
#include "framework/xplatform/common/Time.h"

namespace kelu {
namespace {

constexpr char tag[] = "HttpCenter";
constexpr std::uint32_t curlTimer = 100;
constexpr std::uint32_t httpOk = 200;

CURLM* createMulti() {
    // Never undone: the host program may use libcurl too.
    [[maybe_unused]] static const CURLcode initialised = curl_global_init(CURL_GLOBAL_ALL);
    return curl_multi_init();
}

}  // namespace

void CKeluHttpCenter::MultiDeleter::operator()(void* multi) const {
    curl_multi_cleanup(multi);
}

CKeluHttpCenter::CKeluHttpCenter(Options options)
    : options_(std::move(options)),
      task_(options_.taskName),
      timer_([this](std::uint32_t) { SocketEventTriggered(nullptr, CURL_SOCKET_TIMEOUT, 0); }, &task_),
      multi_(createMulti()) {
    const curl_socket_callback onSocket = [](CURL* handle, curl_socket_t socket, int what, void* center,
                                             void*) {
        static_cast<CKeluHttpCenter*>(center)->WatchSocket(handle, socket, what);
        return 0;
    };
    const curl_multi_timer_callback onTimer = [](CURLM*, long timeoutMs, void* center) {
        static_cast<CKeluHttpCenter*>(center)->SetHttpTimer(timeoutMs);
        return 0;
    };
    curl_multi_setopt(multi_.get(), CURLMOPT_SOCKETFUNCTION, onSocket);
    curl_multi_setopt(multi_.get(), CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_.get(), CURLMOPT_TIMERFUNCTION, onTimer);
    curl_multi_setopt(multi_.get(), CURLMOPT_TIMERDATA, this);
}

CKeluHttpCenter::~CKeluHttpCenter() {
    Stop();
    for (const auto& [handle, transfer] : transfers_) {
        curl_multi_remove_handle(multi_.get(), handle);
    }
    transfers_.clear();
}

void CKeluHttpCenter::Init(const CKeluQueueRunner* runner, CKELUTaskBase* resultTask) {
    task_.Start();
    if (runner != nullptr) {
        resultRunner_ = runner;
    }
    if (resultTask != nullptr) {
        resultTask_ = resultTask;
    }
    // Transfers that outlasted an UnInit get their time-outs back.
    SetHttpTimer(0);
}

void CKeluHttpCenter::UnInit() {
    if (options_.cancelsTimersAtUnInit) {
        runner_.SyncRun([this] { timer_.KillTimer(); }, &task_);
    }
}

void CKeluHttpCenter::SetCallback(IKeluHttpCenterCallback* callback) {
    const std::lock_guard lock(callbackMutex_);
    callback_ = callback;
}

std::uint32_t CKeluHttpCenter::StartRequest(Prepare prepare, Done done, const WillStart& willStart) {
    const std::uint32_t seq = options_.nextSeq();
    if (willStart) {
        willStart(seq);
    }
    if (done) {
        task_.Start();
        StartRequestInner({seq, 0, std::move(prepare), std::move(done)});
    }
    return seq;
}

void CKeluHttpCenter::StartRequestInner(RequestInfo request) {
    runner_.AsyncRun([this, request = std::move(request)]() mutable { Attempt(std::move(request)); }, &task_);
}

void CKeluHttpCenter::Attempt(RequestInfo request) {
    auto client = std::make_unique<CKeluHttpClient>();
    if (!request.prepare || !request.prepare(request.seq, *client)) {
        return Respond(request, httpNotPreparedError);
    }
    if (options_.controlsFrequency && request.retryCount == 0 &&
        !frequency_.Admit(client->GetUrl(), KeluGetTimeOfDay())) {
        return Respond(request, httpTooFrequentError);
    }
    KELU_NOTICE(tag,
                "[CKeluHttpCenter::StartRequestInner] started req: %d, retry count: %d, current running req "
                "count: %d",
                request.seq, request.retryCount, transfers_.size() + 1);
    CURL* const handle = client->GetHandle();
    transfers_[handle] = {std::move(request), std::move(client)};
    if (curl_multi_add_handle(multi_.get(), handle) != CURLM_OK) {
        OnRequestFinished(handle, CURLE_FAILED_INIT);
    }
}

void CKeluHttpCenter::WatchSocket(void* handle, int socket, int what) {
    if (what == CURL_POLL_REMOVE) {
        sockets_.erase(socket);
        return;
    }
    const int events =
        ((what & CURL_POLL_IN) != 0 ? socketRead : 0) | ((what & CURL_POLL_OUT) != 0 ? socketWrite : 0);
    sockets_[socket].Attach(
        socket, events, [this, handle, socket](int ready) { SocketEventTriggered(handle, socket, ready); });
}

// curl refuses a socket action from inside its own callback, so even "now" is posted. It is a job, not a
// timer, so that a request started just before UnInit still leaves.
void CKeluHttpCenter::SetHttpTimer(long timeoutMs) {
    timer_.KillTimer();
    if (timeoutMs == 0) {
        runner_.AsyncRun([this] { SocketEventTriggered(nullptr, CURL_SOCKET_TIMEOUT, 0); }, &task_);
    } else if (timeoutMs > 0) {
        timer_.SetTimer(static_cast<std::uint32_t>(timeoutMs), curlTimer, true);
    }
}

void CKeluHttpCenter::SocketEventTriggered(void* handle, int socket, int ready) {
    const int events = ((ready & socketRead) != 0 ? CURL_CSELECT_IN : 0) |
                       ((ready & socketWrite) != 0 ? CURL_CSELECT_OUT : 0);
    int running = 0;
    if (curl_multi_socket_action(multi_.get(), socket, events, &running) != CURLM_OK) {
        OnRequestFinished(handle, CURLE_FAILED_INIT);
    }
    CheckFinishedCallback();

    // curl keeps its own time and announces a deadline only once, so a timer that fired early is set again.
    long timeoutMs = -1;
    if (socket == CURL_SOCKET_TIMEOUT && curl_multi_timeout(multi_.get(), &timeoutMs) == CURLM_OK) {
        SetHttpTimer(timeoutMs);
    }
}

void CKeluHttpCenter::CheckFinishedCallback() {
    int waiting = 0;
    while (const CURLMsg* message = curl_multi_info_read(multi_.get(), &waiting)) {
        if (message->msg == CURLMSG_DONE) {
            OnRequestFinished(message->easy_handle, message->data.result);
        }
    }
}

void CKeluHttpCenter::OnRequestFinished(void* handle, std::uint32_t transferError) {
    auto finished = transfers_.extract(handle);
    if (!finished) {
        return;
    }
    curl_multi_remove_handle(multi_.get(), handle);
    auto& [request, client] = finished.mapped();
    if (transferError != 0 && ShouldRetry(request, transferError)) {
        ++request.retryCount;
        KELU_NOTICE(tag, "[CKeluHttpCenter::OnRequestFinished] retry sending seq %d success, retry count: %d",
                    request.seq, request.retryCount);
        return StartRequestInner(std::move(request));
    }
    std::uint32_t error = transferError;
    if (const auto status = client->GetResponseCode(); error == 0 && status != httpOk) {
        KELU_ERROR(tag, "[CKeluHttpCenter::OnRequestFinished], seq: %d, http rsp code: %d", request.seq,
                   status);
        error = httpStatusErrorBase | status;
    }
    Respond(request, error, client->GetBody());
}

bool CKeluHttpCenter::ShouldRetry(const RequestInfo& request, std::uint32_t transferError) {
    const std::lock_guard lock(callbackMutex_);
    if (callback_ == nullptr) {
        return false;
    }
    const int tries = request.retryCount + 1;
    KELU_ERROR(tag,
               "[CKeluHttpCenter::OnRequestFinished], seq: %u, HTTP CLIENT ERROR: %d, has tried %d times",
               request.seq, transferError, tries);
    return callback_->OnHttpRequestError(request.seq, transferError, tries) && tries < maxTries;
}

void CKeluHttpCenter::Respond(const RequestInfo& request, std::uint32_t error, std::string body) {
    auto deliver = [done = request.done, result = HttpResult{request.seq, std::move(body), error,
                                                             request.retryCount}] { done(result); };
    const CKeluQueueRunner* runner = resultRunner_;
    if (CKELUTaskBase* task = resultTask_; runner != nullptr && task != nullptr) {
        runner->AsyncRun(std::move(deliver), task);
    } else {
        deliver();
    }
}

}  // namespace kelu
