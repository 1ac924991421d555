#include "framework/xplatform/net/DataCollector.h"

#include <algorithm>

#include "framework/xplatform/common/Time.h"

namespace kelu {
namespace {

constexpr char tag[] = "DataCollector";
constexpr std::size_t recordsThatTriggerUpload = 3;
constexpr std::uint64_t maxIgnoredLookupMs = 20;

}  // namespace

DataCollector::DataCollector(Options options) : options_(std::move(options)) {}

void DataCollector::Uninit() {
    const std::lock_guard lock(mutex_);
    openTasks_.clear();
    finishedTasks_.clear();
}

void DataCollector::SetTaskStarted(std::uint32_t id, const std::string& name, const TaskMsgs& messages) {
    TaskInfo task{.seq = id, .type = name, .startTime = KeluGetTimeOfDay(), .absTime = GetWallSeconds()};
    KELU_LOG(options_.startLogLevel, tag, "[DataCollector::SetTaskStarted], seq: %u, type: %s, time: %llu",
             id, name, task.startTime);
    task.msgs.emplace_back("OSType", GetHostOSType());
    if (options_.netType) {
        task.msgs.emplace_back("s_net_type", KeluDescription(options_.netType()));
    }
    task.msgs.insert(task.msgs.end(), messages.begin(), messages.end());

    const std::lock_guard lock(mutex_);
    openTasks_[id] = std::move(task);
    if (openTasks_.size() > maxEntries) {
        const TaskInfo& removed = openTasks_.begin()->second;
        KELU_WARNING(tag,
                     "[DataCollector::SetTaskStarted], task overflow, remove: seq: %u, type: %s, time: %llu",
                     removed.seq, removed.type, removed.startTime);
        openTasks_.erase(openTasks_.begin());
    }
}

void DataCollector::AddTaskMsg(std::uint32_t id, const TaskMsgs& messages) {
    const std::lock_guard lock(mutex_);
    if (const auto open = openTasks_.find(id); open != openTasks_.end()) {
        open->second.msgs.insert(open->second.msgs.end(), messages.begin(), messages.end());
    }
}

void DataCollector::SetTaskEvent(std::uint32_t id, const std::string& name, const TaskMsgs& messages) {
    const std::lock_guard lock(mutex_);
    const auto open = openTasks_.find(id);
    if (open == openTasks_.end()) {
        return;
    }
    auto& events = open->second.events;
    events.push_back({name, KeluGetTimeOfDay(), messages});
    if (events.size() > maxEntries) {
        KELU_WARNING(tag,
                     "[DataCollector::SetTaskEvent], event overflow, remove: seq: %u, event: %s, time: %llu",
                     id, events.front().event, events.front().time);
        events.erase(events.begin());
    }
}

void DataCollector::SetRequestErrorEvent(std::uint32_t id, std::uint32_t error, int tries) {
    SetTaskEvent(id, "ReqError", {{"TryCount", tries}, {kKeluErrorNumberKey, error}});
}

void DataCollector::SetTaskFinished(std::uint32_t id, std::uint32_t error, const std::string& result) {
    const std::lock_guard lock(mutex_);
    auto open = openTasks_.extract(id);
    if (!open) {
        return;
    }
    TaskInfo& task = open.mapped();
    task.endTime = KeluGetTimeOfDay();
    task.error = error;
    task.result = result;
    task.totalTime = task.minTime = task.maxTime = static_cast<double>(task.Duration());
    File(std::move(task));
}

void DataCollector::AddFinishedTask(TaskInfo task) {
    const std::lock_guard lock(mutex_);
    File(std::move(task));
}

void DataCollector::File(TaskInfo task) {
    if (task.type == kKeluTaskLocalDNS && task.Duration() <= maxIgnoredLookupMs) {
        if (options_.logsDroppedLookups) {
            KELU_NOTICE(tag, "[DataCollector::AddFinishedTask] ignore dns time cousumed less then 20 ms");
        }
        return;
    }
    if (Fold(task)) {
        return;
    }
    KELU_NOTICE(tag, "[DataCollector::AddFinishedTask], task: %s, time: %llu, err: %u, msg: %s", task.type,
                task.Duration(), task.error, task.result);
    finishedTasks_.push_back(std::move(task));
    if (finishedTasks_.size() > maxEntries) {
        const TaskInfo& removed = finishedTasks_.front();
        KELU_WARNING(tag,
                     "[DataCollector::AddFinishedTask], finished task overflow, remove task: %s, time: %llu, "
                     "err: %u, msg: %s",
                     removed.type, removed.Duration(), removed.error, removed.result);
        finishedTasks_.pop_front();
    }
    if (const auto user = options_.userID();
        finishedTasks_.size() >= recordsThatTriggerUpload && !user.empty()) {
        KELU_NOTICE(tag, "[DataCollector::AddFinishedTask], trigger report");
        Upload(user);
    }
}

// Operations that repeat for as long as a session lasts share one record.
bool DataCollector::Fold(const TaskInfo& task) {
    const bool isHeartbeat = task.type == kKeluTaskAnchorHB || task.type == kKeluTaskAudienceHB;
    if (!isHeartbeat && (task.type != kKeluTaskInitHtml || task.error == 0)) {
        return false;
    }
    const auto record = std::ranges::find_if(finishedTasks_, [&](const TaskInfo& filed) {
        return filed.type == task.type && (isHeartbeat || filed.error == task.error);
    });
    if (record == finishedTasks_.end()) {
        return false;
    }
    const auto duration = static_cast<double>(task.Duration());
    record->totalTime += duration;
    record->minTime = std::min(record->minTime, duration);
    record->maxTime = std::max(record->maxTime, duration);
    ++record->count;
    record->failedCount += task.error != 0 ? 1 : 0;
    KELU_NOTICE(tag, "[DataCollector::AddFinishedTask] conbinded duplicated record: %s, error: %u", task.type,
                task.error);
    return true;
}

void DataCollector::Upload(const std::string& user, const std::string& channel) {
    if (uploadScheduled_.exchange(true)) {
        KELU_NOTICE(tag, "[DataCollector::Upload], already scheduled. user: %s, channel: %s", user, channel);
        return;
    }
    KELU_NOTICE(tag, "[DataCollector::Upload], user: %s, channel: %s.", user, channel);
    const auto upload = [this, user, channel] {
        uploadScheduled_ = false;
        DoUpload(user, channel);
    };
    options_.task->PushDelayTask(scope_.Bind(upload), uploadDelayMs);
}

void DataCollector::DoUpload(const std::string& user, const std::string& channel) {
    std::unique_lock lock(mutex_);
    for (const auto& [id, task] : openTasks_) {
        KELU_NOTICE(tag, "%u, unfinished task: %s, date: %llu, time consumed: %llu", id, task.type,
                    task.absTime, KeluGetTimeOfDay() - task.startTime);
    }
    const auto records = std::make_shared<const Records>(std::exchange(finishedTasks_, {}));
    lock.unlock();
    if (records->empty()) {
        return;
    }
    KELU_NOTICE(tag, "[DataCollector::DoUpload] task count: %u", records->size());
    options_.httpCenter->StartRequest(
        scope_.BindCheck([this, user, channel, records](std::uint32_t seq, CKeluHttpClient& client) {
            return options_.post(seq, client, BuildReport(seq, user, channel, *records));
        }),
        scope_.Bind([this, records](const HttpResult& result) { OnUploadDone(result, *records); }));
}

JsonObject DataCollector::BuildReport(std::uint32_t seq, const std::string& user, const std::string& channel,
                                      const Records& records) const {
    const RequestSender sender = options_.sender();
    JsonObject report;
    KeluAddCommonFiled(report, sender, "", seq);
    report.AddIfSet("id_name", user);
    if (options_.repeatsVersion) {
        report.Add("version", sender.version);
    }
    JsonArray details;
    for (const TaskInfo& record : records) {
        details.emplace_back(record.ToReport());
    }
    return report.AddIfSet("live_channel", channel).Add("speed_detail", details);
}

void DataCollector::OnUploadDone(const HttpResult& result, const Records& records) {
    if (result.error != 0) {
        KELU_ERROR(tag, "[DC RSP] error: %u, try count: %d", result.error, result.retryCount);
        const std::lock_guard lock(mutex_);
        for (const TaskInfo& record : records) {
            if (finishedTasks_.size() < maxEntries) {
                finishedTasks_.push_back(record);
            } else {
                KELU_NOTICE(tag, "[ABANDON] seq: %u, type: %s time consumed: %llu", record.seq, record.type,
                            record.Duration());
            }
        }
    }
    if (!result.body.empty()) {
        KELU_NOTICE(tag, "[DC Upload RSP] %s", result.body);
    }
}

}  // namespace kelu
