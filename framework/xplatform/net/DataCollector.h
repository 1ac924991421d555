// Records a layer's operations as timed tasks and reports the finished ones in batches. Any thread.
//
//     collector.SetTaskStarted(seq, "LoginRoomHttp", {{"RoomId", roomID}, {"RoomRole", role}});
//
// Whatever names a task that is not open is ignored.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "framework/xplatform/common/Log.h"
#include "framework/xplatform/net/Envelope.h"
#include "framework/xplatform/net/HttpCenter.h"
#include "framework/xplatform/net/NetType.h"
#include "framework/xplatform/net/TaskInfo.h"

namespace kelu {

class DataCollector {
public:
    static constexpr char reportPath[] = "/speed/logs";
    /// For open tasks, for the events of one task and for finished records.
    static constexpr std::size_t maxEntries = 100;
    static constexpr std::uint32_t uploadDelayMs = 2000;

    /// What the collector needs of its layer. The functions are called from any thread.
    struct Options {
        CKeluHttpCenter* httpCenter = nullptr;
        CKELUTaskBase* task = nullptr;  ///< Runs the delayed upload.
        std::function<std::string()> userID;
        std::function<RequestSender()> sender;
        /// Puts the report into its envelope and posts it to reportPath; runs on the centre's task.
        std::function<bool(std::uint32_t seq, CKeluHttpClient& client, const JsonObject& report)> post;

        // The defaults are the room layer's.
        std::function<KELUNetType()> netType;  ///< If set, every task carries "s_net_type".
        LogLevel startLogLevel = LogLevel::debug;
        bool logsDroppedLookups = false;
        bool repeatsVersion = false;  ///< A second "version" after "id_name".
    };

    explicit DataCollector(Options options);

    /// Forgets every task and record; an upload that is already scheduled stays so.
    void Uninit();

    /// Replaces an open task of the same id.
    void SetTaskStarted(std::uint32_t id, const std::string& name, const TaskMsgs& messages = {});
    void AddTaskMsg(std::uint32_t id, const TaskMsgs& messages);
    void SetTaskEvent(std::uint32_t id, const std::string& name, const TaskMsgs& messages = {});
    /// The event "ReqError", for IKeluHttpCenterCallback::OnHttpRequestError.
    void SetRequestErrorEvent(std::uint32_t id, std::uint32_t error, int tries);
    void SetTaskFinished(std::uint32_t id, std::uint32_t error, const std::string& result = {});
    /// Files a record that the caller has measured itself.
    void AddFinishedTask(TaskInfo task);

    /// Schedules a report, unless one is scheduled already.
    void Upload(const std::string& user, const std::string& channel = {});

private:
    using Records = std::deque<TaskInfo>;

    void File(TaskInfo task);
    bool Fold(const TaskInfo& task);
    void DoUpload(const std::string& user, const std::string& channel);
    JsonObject BuildReport(std::uint32_t seq, const std::string& user, const std::string& channel,
                           const Records& records) const;
    void OnUploadDone(const HttpResult& result, const Records& records);

    const Options options_;
    std::atomic<bool> uploadScheduled_ = false;
    std::mutex mutex_;
    std::map<std::uint32_t, TaskInfo> openTasks_;
    Records finishedTasks_;
    CScopeSource scope_;
};

}  // namespace kelu
