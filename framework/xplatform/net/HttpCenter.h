// Runs a layer's HTTP requests on a task of its own, and repeats those whose transfer failed.
//
// Any thread may start a request. Prepare functions and the retry question run on the centre's task, done
// functions on the result task.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "framework/xplatform/common/QueueRunner.h"
#include "framework/xplatform/common/SocketEvent.h"
#include "framework/xplatform/common/Timer.h"
#include "framework/xplatform/net/FrequencyControl.h"
#include "framework/xplatform/net/HttpClient.h"
#include "framework/xplatform/net/HttpResult.h"

namespace kelu {

class IKeluHttpCenterCallback {
public:
    /// Asked after each transfer error, never after an HTTP status. True asks for another attempt.
    virtual bool OnHttpRequestError(std::uint32_t seq, std::uint32_t error, int tries) = 0;

protected:
    ~IKeluHttpCenterCallback() = default;
};

class CKeluHttpCenter {
public:
    static constexpr int maxTries = 6;

    struct Options {
        std::string taskName;                    ///< "hc" or "rhc".
        std::function<std::uint32_t()> nextSeq;  ///< The layer's counter.
        bool controlsFrequency = false;          ///< Only the AV layer does.
        bool cancelsTimersAtUnInit = false;      ///< Only the room layer does.
    };

    /// Sets the transfer up, anew for each attempt. It should own copies of what it sends.
    using Prepare = std::function<bool(std::uint32_t seq, CKeluHttpClient& client)>;
    /// Called once for each request.
    using Done = std::function<void(const HttpResult& result)>;
    /// Learns the number before the first attempt can begin: the place to open its statistics task.
    using WillStart = std::function<void(std::uint32_t seq)>;

    explicit CKeluHttpCenter(Options options);
    ~CKeluHttpCenter();

    /// Done functions are posted through `runner` to `resultTask`, which must both outlive the centre;
    /// without them they run on the centre's task. A null keeps the earlier value.
    void Init(const CKeluQueueRunner* runner, CKELUTaskBase* resultTask);
    /// Running transfers are left alone.
    void UnInit();
    /// Ends the centre's task: afterwards no prepare function runs and no request ends.
    void Stop() { task_.Stop(); }
    /// Once this returns, the earlier callback is not running and is not asked again.
    void SetCallback(IKeluHttpCenterCallback* callback);

    /// Returns the request's number at once. Without `done` nothing is sent.
    std::uint32_t StartRequest(Prepare prepare, Done done, const WillStart& willStart = {});

private:
    struct RequestInfo {
        std::uint32_t seq = 0;
        int retryCount = 0;
        Prepare prepare;
        Done done;
    };
    struct Transfer {
        RequestInfo request;
        std::unique_ptr<CKeluHttpClient> client;
    };
    struct MultiDeleter {
        void operator()(void* multi) const;
    };

    void StartRequestInner(RequestInfo request);
    void Attempt(RequestInfo request);
    void WatchSocket(void* handle, int socket, int what);
    void SetHttpTimer(long timeoutMs);
    void SocketEventTriggered(void* handle, int socket, int ready);
    void CheckFinishedCallback();
    void OnRequestFinished(void* handle, std::uint32_t transferError);
    bool ShouldRetry(const RequestInfo& request, std::uint32_t transferError);
    void Respond(const RequestInfo& request, std::uint32_t error, std::string body = {});

    const Options options_;
    std::atomic<const CKeluQueueRunner*> resultRunner_ = nullptr;
    std::atomic<CKELUTaskBase*> resultTask_ = nullptr;
    std::recursive_mutex callbackMutex_;
    IKeluHttpCenterCallback* callback_ = nullptr;

    CKELUTaskIO task_;
    CKeluQueueRunner runner_;
    CKELUTimer timer_;
    FrequencyControl frequency_;
    std::map<int, CKeluSocketEvent> sockets_;
    std::map<void*, Transfer> transfers_;  ///< By curl easy handle.
    std::unique_ptr<void, MultiDeleter> multi_;
};

}  // namespace kelu
