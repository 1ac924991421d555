/*
 * Reads a date's parts after converting it to local time, so a UTC value and a local value of the
 * same moment give the same day and hour. Everything relative to the present goes through now(),
 * and every text goes through stringWithFormat(). Most other functions are thin combinations of
 * these.
 */
#include "app/Common/Extension/Date.h"

#include <array>

#include "platform/core/Clock.h"

namespace kx::date {
namespace {

constexpr qint64 secondsPerMinute = 60;
constexpr qint64 secondsPerHour = 60 * secondsPerMinute;
constexpr qint64 secondsPerDay = 24 * secondsPerHour;
constexpr int noon = 12;

QDate localDay(const QDateTime& date) {
    return date.toLocalTime().date();
}

QTime localTime(const QDateTime& date) {
    return date.toLocalTime().time();
}

}  // namespace

// Rounds down to whole milliseconds, also for times before 1970. The result is in local time, so
// callers take its date() directly.
QDateTime now() {
    const auto sinceEpoch = platform::clock::wallNow().time_since_epoch();
    return QDateTime::fromMSecsSinceEpoch(std::chrono::floor<std::chrono::milliseconds>(sinceEpoch).count());
}

// Months are added to 1 January, so no day is clipped, and the days come after them. Year 2024,
// month 14, day 31 goes to 1 February 2025 and then 30 days on, to 3 March 2025. Hour 25 is 01:00
// on the next day.
QDateTime dateWithYear(int year, int month, int day, int hour, int minute, int second) {
    // Rolled over in UTC, where no day has an hour more or less.
    const QDateTime rolled = QDate(year, 1, 1)
                                 .addMonths(month - 1)
                                 .addDays(day - 1)
                                 .startOfDay(Qt::UTC)
                                 .addSecs(hour * secondsPerHour + minute * secondsPerMinute + second);
    // Takes the rolled date and time as local clock time, without converting from UTC.
    return {rolled.date(), rolled.time()};
}

QDateTime dateWithHour(int hour, int minute) {
    const QDate today = now().date();
    return dateWithYear(today.year(), today.month(), today.day(), hour, minute, 0);
}

// Moves by elapsed time, so the clock time can shift: noon on the day before clocks go forward an
// hour becomes 13:00.
QDateTime dateByAddingDays(const QDateTime& date, qint64 days) {
    return date.addSecs(days * secondsPerDay);
}

QDateTime dateBySubtractingDays(const QDateTime& date, qint64 days) {
    return dateByAddingDays(date, -days);
}

QDateTime dateWithDaysFromNow(qint64 days) {
    return dateByAddingDays(now(), days);
}

QDateTime dateWithDaysBeforeNow(qint64 days) {
    return dateWithDaysFromNow(-days);
}

QDateTime dateTomorrow() {
    return dateWithDaysFromNow(1);
}

QDateTime dateYesterday() {
    return dateWithDaysBeforeNow(1);
}

QDateTime dateWithHoursFromNow(qint64 hours) {
    return now().addSecs(hours * secondsPerHour);
}

QDateTime dateWithHoursBeforeNow(qint64 hours) {
    return dateWithHoursFromNow(-hours);
}

QDateTime dateWithMinutesFromNow(qint64 minutes) {
    return now().addSecs(minutes * secondsPerMinute);
}

QDateTime dateWithMinutesBeforeNow(qint64 minutes) {
    return dateWithMinutesFromNow(-minutes);
}

QDateTime monthFirst(const QDateTime& date) {
    return QDate(year(date), month(date), 1).startOfDay();
}

// The start of the month's last day, not the end of it: any date in February 2024 gives the 29th
// at 00:00. A range that ends here leaves out that last day.
QDateTime monthEnd(const QDateTime& date) {
    return QDate(year(date), month(date), monthDays(date)).startOfDay();
}

QDateTime dateStandardFormatTimeZeroWithDate(const QDateTime& date) {
    return localDay(date).startOfDay();
}

int year(const QDateTime& date) {
    return localDay(date).year();
}

int month(const QDateTime& date) {
    return localDay(date).month();
}

int day(const QDateTime& date) {
    return localDay(date).day();
}

int hour(const QDateTime& date) {
    return localTime(date).hour();
}

int minute(const QDateTime& date) {
    return localTime(date).minute();
}

int second(const QDateTime& date) {
    return localTime(date).second();
}

int monthDays(const QDateTime& date) {
    return localDay(date).daysInMonth();
}

QString weekday(const QDateTime& date) {
    // Qt counts from Monday as 1; an invalid date gives 0.
    constexpr std::array names{"", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};
    // The empty first name keeps the index equal to Qt's day number and is the answer for an
    // invalid date.
    return names[localDay(date).dayOfWeek()];
}

bool isEqualToDateIgnoringTime(const QDateTime& date, const QDateTime& other) {
    return localDay(date) == localDay(other);
}

// Relabels both local clock readings as UTC, so a day on which the clocks change still counts as
// 24 hours. The division drops the fraction towards zero: 36 hours give 1, and 36 hours backwards
// give -1.
qint64 daysOffsetBetweenStartDate(const QDateTime& start, const QDateTime& end) {
    const auto wallClock = [](const QDateTime& date) {
        return QDateTime(localDay(date), localTime(date), Qt::UTC);
    };
    return wallClock(start).secsTo(wallClock(end)) / secondsPerDay;
}

// Compares dates and ignores the time: from 23:59 to 00:01 the next day is 1. Past days are
// negative.
qint64 daysBetweenCurrentDateAndDate(const QDateTime& date) {
    return now().date().daysTo(localDay(date));
}

QString stringWithFormat(const QDateTime& date, const QString& format) {
    return date.toLocalTime().toString(format);
}

QString string(const QDateTime& date) {
    return stringWithFormat(date, timestampFormatString);
}

QString stringCutSeconds(const QDateTime& date) {
    return stringWithFormat(date, timestampFormatStringSubSeconds);
}

QString stringTime(const QDateTime& date) {
    return stringWithFormat(date, "HH:mm");
}

QString stringTimeSecond(const QDateTime& date) {
    return stringWithFormat(date, timeFormatString);
}

QString stringMonthDay(const QDateTime& date) {
    return stringWithFormat(date, "MM.dd");
}

QString stringYearMonthDay(const QDateTime& date) {
    return stringWithFormat(date, dateFormatString);
}

QString stringMonthDayHourMinuteSecond(const QDateTime& date) {
    return stringWithFormat(date, "MM-dd HH:mm:ss");
}

QString stringYearMonthDayHourMinuteSecond(const QDateTime& date) {
    return string(date);
}

QString stringYearMonthDayWithDate(const QDateTime& date) {
    return stringYearMonthDay(date);
}

QString dateMonthDayWithDate(const QDateTime& date) {
    return stringMonthDay(date);
}

QString stringLoacalDate() {
    return string(now());
}

// Relies on calendar days, so a time two hours ahead but past midnight is already "Tomorrow".
QString stringYearMonthDayCompareToday(const QDateTime& date) {
    switch (daysBetweenCurrentDateAndDate(date)) {
    case 0: return "Today";
    case 1: return "Tomorrow";
    case -1: return "Yesterday";
    default: return stringYearMonthDay(date);
    }
}

QString timeHourMinute(const QDateTime& date) {
    return stringTime(date);
}

// The hour stays in 24-hour form, and 12:00 already counts as afternoon. Both marks are prepended,
// the suffix last, so with both of them 13:05 reads "pm下午13:05".
QString timeHourMinuteWithPrefix(const QDateTime& date, bool prefix, bool suffix) {
    const bool morning = hour(date) < noon;
    QString text = stringTime(date);
    if (prefix) {
        text.prepend(morning ? "上午" : "下午");
    }
    if (suffix) {
        text.prepend(morning ? "am" : "pm");
    }
    return text;
}

QString timeHourMinuteWithSuffix(const QDateTime& date) {
    return timeHourMinuteWithPrefix(date, false, true);
}

// The text must match the whole format: "2024-05-01" does not parse with the default one, which
// also wants a time. Without a zone in the format, the text is read as local time.
std::optional<QDateTime> dateFromString(const QString& text, const QString& format) {
    const QDateTime date = QDateTime::fromString(text, format);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

// `format` is for the output only; the input is parsed with the default format. A failed parse
// gives a null string.
QString stringDate(const QString& text, const QString& format) {
    const auto date = dateFromString(text);
    return date ? stringWithFormat(*date, format) : QString();
}

}  // namespace kx::date
