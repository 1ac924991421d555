#include "framework/xplatform/net/TaskInfo.h"

#include "framework/xplatform/common/Log.h"

namespace kelu {
namespace {

constexpr char tag[] = "DataCollector";

void addMessages(JsonObject& owner, const TaskMsgs& messages, bool isOnEvent) {
    if (messages.empty()) {
        return;
    }
    JsonObject members;
    for (const TaskMsg& message : messages) {
        const auto line = message.WriteTo(members, isOnEvent);
        KELU_NOTICE(tag, "%s%s", isOnEvent ? "\t\t" : "\t", line);
    }
    owner.Add("msg_ext", members);
}

JsonArray eventsOf(const TaskInfo& task) {
    JsonArray events;
    std::uint64_t previous = task.startTime;
    for (const TaskEvent& event : task.events) {
        const auto consumed = event.time - std::exchange(previous, event.time);
        KELU_NOTICE(tag, "\tevent: %s, time consumed: %llu", event.event, consumed);
        JsonObject object;
        object.AddIfSet("event", event.event).Add("time_consumed", consumed);
        addMessages(object, event.msgs, true);
        events.emplace_back(object);
    }
    return events;
}

std::string resultOf(const TaskInfo& task) {
    if (task.type != kKeluTaskAnchorHB && task.type != kKeluTaskAudienceHB &&
        task.type != kKeluTaskLocalDNS) {
        return task.result;
    }
    return format("%s, avgtime: %.2f, mintime: %.2f, maxtime: %.2f, count: %u, failed: %u", task.result,
                  task.totalTime / std::max(task.count, 1U), task.minTime, task.maxTime, task.count,
                  task.failedCount);
}

}  // namespace

std::string TaskMsg::WriteTo(JsonObject& object, bool isOnEvent) const {
    if (!key_.empty() && value_) {
        object.Add(key_, *value_);
    }
    return shown_ && (isOnEvent || isShownOnTasks_) ? format("%s: %s", key_, *shown_) : key_;
}

JsonObject TaskInfo::ToReport() const {
    const auto resultText = resultOf(*this);
    KELU_NOTICE(tag, "%u, task: %s, date: %llu, time consumed: %llu, err: %u, result: %s", seq, type, absTime,
                Duration(), error, resultText);
    JsonObject report{{"seq", seq}};
    report.AddIfSet("type", type).Add("abs_time", absTime);
    addMessages(report, msgs, false);
    report.Add("time_consumed", Duration())
        .Add(kKeluErrorNumberKey, error)
        .AddIfSet(kKeluResultStringKey, resultText);
    if (!events.empty()) {
        report.Add("events", eventsOf(*this));
    }
    if (!extraInfo.empty()) {
        JsonObject extra;
        for (const auto& [name, value] : extraInfo) {
            KELU_NOTICE(tag, "\t[extra]%s: %d", name, value);
            extra.Add(name, value);
        }
        report.Add(kKeluTaskExtraInfo, extra);
    }
    return report;
}

}  // namespace kelu
