// Calendar arithmetic and the app's fixed date texts, in the machine's time zone. Any thread.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace kx::date {

constexpr auto dateFormatString = "yyyy-MM-dd";
constexpr auto timeFormatString = "HH:mm:ss";
constexpr auto timestampFormatString = "yyyy-MM-dd HH:mm:ss";
constexpr auto timestampFormatStringSubSeconds = "yyyy-MM-dd HH:mm";
constexpr auto dbFormatString = timestampFormatString;

/// By the platform clock, which a test can set.
QDateTime now();

/// A component that is out of range rolls over: month 0 is December of the year before.
QDateTime dateWithYear(int year, int month, int day, int hour, int minute, int second);
/// Today at that time.
QDateTime dateWithHour(int hour, int minute);

// Here a day is 86,400 seconds, also where the clocks change.
QDateTime dateByAddingDays(const QDateTime& date, qint64 days);
QDateTime dateBySubtractingDays(const QDateTime& date, qint64 days);
QDateTime dateWithDaysFromNow(qint64 days);
QDateTime dateWithDaysBeforeNow(qint64 days);
QDateTime dateTomorrow();
QDateTime dateYesterday();
QDateTime dateWithHoursFromNow(qint64 hours);
QDateTime dateWithHoursBeforeNow(qint64 hours);
QDateTime dateWithMinutesFromNow(qint64 minutes);
QDateTime dateWithMinutesBeforeNow(qint64 minutes);

// Each at 00:00:00 of its day.
QDateTime monthFirst(const QDateTime& date);
QDateTime monthEnd(const QDateTime& date);
QDateTime dateStandardFormatTimeZeroWithDate(const QDateTime& date = now());

int year(const QDateTime& date);
int month(const QDateTime& date);
int day(const QDateTime& date);
int hour(const QDateTime& date);
int minute(const QDateTime& date);
int second(const QDateTime& date);
int monthDays(const QDateTime& date);
/// "星期一" to "星期日".
QString weekday(const QDateTime& date);

bool isEqualToDateIgnoringTime(const QDateTime& date, const QDateTime& other);
/// Whole days only: from noon to the next morning is 0.
qint64 daysOffsetBetweenStartDate(const QDateTime& start, const QDateTime& end);
/// Calendar days: any time tomorrow is 1.
qint64 daysBetweenCurrentDateAndDate(const QDateTime& date);

QString stringWithFormat(const QDateTime& date, const QString& format);
QString string(const QDateTime& date);                              ///< yyyy-MM-dd HH:mm:ss
QString stringCutSeconds(const QDateTime& date);                    ///< yyyy-MM-dd HH:mm
QString stringTime(const QDateTime& date);                          ///< HH:mm
QString stringTimeSecond(const QDateTime& date);                    ///< HH:mm:ss
QString stringMonthDay(const QDateTime& date);                      ///< MM.dd
QString stringYearMonthDay(const QDateTime& date);                  ///< yyyy-MM-dd
QString stringMonthDayHourMinuteSecond(const QDateTime& date);      ///< MM-dd HH:mm:ss
QString stringYearMonthDayHourMinuteSecond(const QDateTime& date);  ///< yyyy-MM-dd HH:mm:ss
QString stringYearMonthDayWithDate(const QDateTime& date = now());  ///< yyyy-MM-dd
QString dateMonthDayWithDate(const QDateTime& date = now());        ///< MM.dd
QString stringLoacalDate();                                         ///< Now, as yyyy-MM-dd HH:mm:ss
/// "Today", "Tomorrow", "Yesterday" or yyyy-MM-dd.
QString stringYearMonthDayCompareToday(const QDateTime& date);

QString timeHourMinute(const QDateTime& date);
/// "下午13:05". With `suffix`, "am" or "pm" goes in front of that.
QString timeHourMinuteWithPrefix(const QDateTime& date, bool prefix = true, bool suffix = false);
/// "pm13:05".
QString timeHourMinuteWithSuffix(const QDateTime& date);

std::optional<QDateTime> dateFromString(const QString& text, const QString& format = dbFormatString);
/// A yyyy-MM-dd HH:mm:ss text in another format; absent if it does not parse.
QString stringDate(const QString& text, const QString& format);

}  // namespace kx::date
