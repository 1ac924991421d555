// One measured operation of the statistics, and the object that the report makes of it. Plain values.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/xplatform/common/Format.h"
#include "framework/xplatform/common/JsonWriter.h"

namespace kelu {

// The tasks that the collector has a rule for, and the report's own keys.
constexpr char kKeluTaskLocalDNS[] = "LocalDNS";
constexpr char kKeluTaskAnchorHB[] = "/anchor/hb";
constexpr char kKeluTaskAudienceHB[] = "/hb/get";
constexpr char kKeluTaskInitHtml[] = "_init_html";
constexpr char kKeluTaskExtraInfo[] = "ext";
constexpr char kKeluErrorNumberKey[] = "error";
constexpr char kKeluResultStringKey[] = "result";

/// A key with a text, bool, number, enumerator or list of numbers. An empty key or text is not reported.
class TaskMsg {
public:
    template <typename T>
    TaskMsg(std::string key, const T& value) : key_(std::move(key)) {
        if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            shown_ = format("%s", value);
            if (shown_->empty()) {
                return;
            }
        } else if constexpr (std::is_floating_point_v<T>) {
            shown_ = format("%.2f", value);
        } else if constexpr (std::is_integral_v<T>) {
            shown_ = format("%d", value);
            isShownOnTasks_ = std::is_signed_v<T> || std::is_same_v<T, bool>;
        }
        value_.emplace(value);
    }

    /// Adds the member, and returns its line for the log.
    std::string WriteTo(JsonObject& object, bool isOnEvent) const;

private:
    std::string key_;
    std::optional<JsonValue> value_;
    std::optional<std::string> shown_;
    bool isShownOnTasks_ = true;
};

using TaskMsgs = std::vector<TaskMsg>;

struct TaskEvent {
    std::string event;
    std::uint64_t time = 0;
    TaskMsgs msgs;
};

struct TaskInfo {
    std::uint32_t seq = 0;
    std::string type;
    std::uint64_t startTime = 0;  ///< Ticks, in milliseconds.
    std::uint64_t endTime = 0;
    std::uint32_t error = 0;
    TaskMsgs msgs;
    std::string result;
    std::int64_t absTime = 0;  ///< Wall seconds at the start.

    // Over this record and those folded into it; failedCount leaves this one out.
    double totalTime = 0;
    double minTime = 0;
    double maxTime = 0;
    std::uint32_t count = 1;
    std::uint32_t failedCount = 0;

    std::vector<TaskEvent> events;
    std::map<std::string, std::int32_t> extraInfo;

    std::uint64_t Duration() const { return endTime - startTime; }
    /// An element of "speed_detail". Logs what it writes.
    JsonObject ToReport() const;
};

}  // namespace kelu
