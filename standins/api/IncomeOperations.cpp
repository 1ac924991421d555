// A host's income. The records follow from the calendar, so every range of days has some, up to the
// platform's clock and never past it: the gifts of a day come at fixed hours, and a day's ad income is
// credited once that day is over.

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>

#include "standins/api/Operations.h"

namespace standins {
namespace {

using nlohmann::json;

constexpr std::time_t secondsPerDay = 86'400;
constexpr std::time_t secondsPerHour = 3'600;
constexpr std::time_t secondsPerMinute = 60;
constexpr std::time_t longestRangeDays = 366;
constexpr int entriesPerDay = 3;
constexpr int firstEntryHour = 12;
constexpr int hoursBetweenEntries = 4;
constexpr int entryMinute = 30;
constexpr std::array giftNames{"鲜花", "棒棒糖", "跑车", "烟花"};
constexpr std::array viewers{"夜航船", "橘子汽水", "北风", "阿星", "一只小熊"};

/// An entry of a day; the number counts them all since 1970.
struct Entry {
    std::string day;
    std::int64_t number;

    std::string dateline() const {
        return day + " " + std::to_string(entryHour(number % entriesPerDay)) + ":" +
               std::to_string(entryMinute) + ":00";
    }

    static int entryHour(std::int64_t place) {
        return firstEntryHour + static_cast<int>(place) * hoursBetweenEntries;
    }
};

/// The day of the clock's local date, counted from 1970 as the records count them, and the seconds of it
/// gone.
std::pair<std::time_t, std::time_t> localDay(std::chrono::system_clock::time_point now) {
    const std::time_t time = std::chrono::system_clock::to_time_t(now);
    std::tm fields{};
    localtime_r(&time, &fields);
    const std::time_t secondsGone =
        fields.tm_hour * secondsPerHour + fields.tm_min * secondsPerMinute + fields.tm_sec;
    fields.tm_hour = fields.tm_min = fields.tm_sec = 0;
    fields.tm_isdst = 0;
    return {timegm(&fields) / secondsPerDay, secondsGone};
}

/// The number of the latest entry of a day's three that the clock has passed; -1 before the first of 1970.
std::int64_t latestEntry(std::chrono::system_clock::time_point now) {
    const auto [today, secondsGone] = localDay(now);
    std::int64_t passed = 0;
    while (passed < entriesPerDay &&
           Entry::entryHour(passed) * secondsPerHour + entryMinute * secondsPerMinute <= secondsGone) {
        ++passed;
    }
    return today * entriesPerDay + passed - 1;
}

/// The ad income of a day is known once it is over: yesterday's is the latest.
std::int64_t latestCreditedDay(std::chrono::system_clock::time_point now) {
    return localDay(now).first - 1;
}

std::optional<std::time_t> parseDay(const std::string& text) {
    std::tm fields{};
    const char* end = strptime(text.c_str(), "%Y-%m-%d", &fields);
    return end && *end == '\0' ? std::optional(timegm(&fields) / secondsPerDay) : std::nullopt;
}

std::string dayText(std::time_t day) {
    const std::time_t time = day * secondsPerDay;
    std::tm fields{};
    std::array<char, 16> text{};
    return {text.data(), std::strftime(text.data(), text.size(), "%Y-%m-%d", gmtime_r(&time, &fields))};
}

json giftRecord(const Entry& entry) {
    const std::size_t viewer = entry.number % viewers.size();
    return {{"count", 1 + entry.number % 9},
            {"dateline", entry.dateline()},
            {"name", giftNames.at(entry.number % giftNames.size())},
            {"nickname", viewers.at(viewer)},
            {"orderid", "G" + std::to_string(entry.number)},
            {"uid", 2001 + viewer}};
}

/// Each day spends 150 beans, and then gains 100 twice.
json beanRecord(const Entry& entry) {
    const std::int64_t place = entry.number % entriesPerDay;
    const bool isIncome = place > 0;
    return {{"action", isIncome ? 1 : 2},
            {"after", entry.number / entriesPerDay * 50 + place * 100},
            {"channel", isIncome ? 1 : 2},
            {"channelDesc", isIncome ? "收到礼物" : "兑换"},
            {"count", isIncome ? 100 : 150},
            {"dateline", entry.dateline()},
            {"orderid", "B" + std::to_string(entry.number)}};
}

json adRecord(const Entry& entry) {
    const std::int64_t showings = 100 + entry.number % 17 * 25;
    return {{"date", entry.day},
            {"showNum", showings},
            {"clickNum", showings / 20},
            {"income", static_cast<double>(showings) / 10}};
}

/// Answers "nums" records from the offset "start", newest first, of the days "stime" to "etime" as far as
/// `latest` (the number of the newest entry at the platform's clock).
PlatformApi::Handler paged(const char* key, int perDay,
                           std::int64_t (*latest)(std::chrono::system_clock::time_point),
                           json (*record)(const Entry&)) {
    return [=](const ApiCall& call) {
        const auto first = parseDay(call.text("stime"));
        const auto last = parseDay(call.text("etime"));
        const std::int64_t start = call.number("start");
        if (!first || !last || *last < *first || *last - *first > longestRangeDays || start < 0) {
            return refusal("参数错误");
        }
        const std::int64_t newest = std::min((*last + 1) * perDay - 1, latest(call.state.clock()));
        const std::int64_t total = std::max<std::int64_t>(newest - *first * perDay + 1, 0);
        json rows = json::array();
        for (std::int64_t row = start; row < total && row - start < call.number("nums"); ++row) {
            const std::int64_t number = newest - row;
            rows.push_back(record({dayText(number / perDay), number}));
        }
        return success({{"cnt", total}, {key, rows}});
    };
}

}  // namespace

void addIncomeOperations(PlatformApi& api) {
    api.get("user/log.giftget", Access::user, paged("logs", entriesPerDay, latestEntry, giftRecord));
    api.post("user/log.bean", Access::user, paged("logs", entriesPerDay, latestEntry, beanRecord));
    api.get("anchor/live_user.adMonthIncome", Access::host, paged("list", 1, latestCreditedDay, adRecord));
}

}  // namespace standins
