/*
 * Pins down the edge cases of the extension helpers: tolerant JSON getters, text and number
 * formats, URL queries, JSON arrays and dates. The cases call free functions and share no state,
 * except for the date cases, whose fixture sets the time zone and freezes the clock. Most
 * expectations sit at a limit, where a helper changes its unit, refuses its input or falls back to
 * a default.
 */
#include <cstdlib>
#include <ctime>
#include <limits>

#include <gmock/gmock.h>

#include "app/Common/Extension/Array.h"
#include "app/Common/Extension/Date.h"
#include "app/Common/Extension/Json.h"
#include "app/Common/Extension/Text.h"
#include "app/Common/Extension/Url.h"
#include "tests/support/PrintQt.h"
#include "tests/support/Wait.h"

namespace kx {
namespace {

TEST(Json, GettersAreTolerant) {
    const QJsonObject object =
        parseJson(R"({"number":12, "word":"null", "null":null, "list":[1], "mixed":" 15abc",
        "yes":" +007", "no":"0.5", "huge":1e300})")
            .toObject();
    EXPECT_EQ(safeStringValueForKey(object, "number"), "12");
    // The text "null" counts as no value, just like a real null, a list or a missing key.
    for (const char* key : {"word", "null", "list", "missing"}) {
        EXPECT_EQ(safeStringValueForKey(object, key, "default"), "default") << key;
    }
    // The blank in front is skipped and reading stops at the first letter, so " 15abc" gives 15.
    EXPECT_EQ(safeIntegerValueForKey(object, "mixed", 7), 15);
    // A text without digits gives 0, not the default; the default 7 is for values that are neither
    // text nor number, such as the list below.
    EXPECT_EQ(safeIntegerValueForKey(object, "word", 7), 0);
    EXPECT_EQ(safeIntegerValueForKey(object, "list", 7), 7);
    // 1e300 fits no integer, so just the sign is checked: the result must not wrap round to a
    // negative number.
    EXPECT_GT(safeIntegerValueForKey(object, "huge"), 0);
    EXPECT_EQ(safeFloatValueForKey(object, "mixed"), 15);
    EXPECT_TRUE(safeBoolValueForKey(object, "yes"));
    EXPECT_FALSE(safeBoolValueForKey(object, "no", true));
    // The list holds one element, so index 1 lies past its end and gives the default.
    EXPECT_EQ(safeStringValueAtIndex(safeArrayForKey(object, "list"), 1, "default"), "default");
}

TEST(Json, OnlyOneWholeValueParses) {
    EXPECT_EQ(parseJson("7"), 7);
    EXPECT_TRUE(JSONObject("7").isUndefined());
    // Put between brackets, "1,2" would be a valid array of two, so such a shortcut must not let
    // it pass as one value.
    for (const char* broken : {"", "1,2", "1],[2", "{"}) {
        EXPECT_TRUE(parseJson(broken).isUndefined()) << broken;
    }
}

TEST(Text, CountsAndSizes) {
    // 10'000 is the first count with a unit. 12'500 is 1.25 of it and shows as 1.2, not 1.3.
    const std::pair<qint64, const char*> counts[] = {
        {9999, "9999"}, {10'000, "1.0万"}, {12'500, "1.2万"}, {150'000'000, "1.5亿"}};
    for (const auto& [count, text] : counts) {
        EXPECT_EQ(getNumberFormat(count), text);
    }
    // 1024 still counts as bytes and 1025 is the first in KB. 2^41 bytes stay in GB, as 2048.
    const std::pair<qint64, const char*> sizes[] = {
        {0, "0.0B"}, {1024, "1024.0B"}, {1025, "1.0KB"}, {1LL << 41, "2048.0GB"}};
    for (const auto& [bytes, text] : sizes) {
        EXPECT_EQ(getByteSizeFormat(bytes), text);
    }
}

TEST(Text, DigestsAndChecks) {
    // The text ends at its first null character, so "ignored" adds nothing to the digest.
    EXPECT_EQ(MD5Hash(QString(QChar(0)) + "ignored"), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(CRC32("123456789"), 0xCBF43926);
    EXPECT_TRUE(isEmptyString("   ") && !isEmptyString("\t"));
    EXPECT_TRUE(validateRealName("张三") && !validateRealName("张") && !validateRealName("张三a"));
    // The trailing newline must be refused; a pattern that ends in $ could let it through.
    EXPECT_TRUE(validateqq("123") && !validateqq("123\n") && !validateqq(""));
    EXPECT_THAT(getAskID().toStdString(), testing::MatchesRegex("[0-9]{9,18}"));
}

TEST(Text, AWholeNumberIsAllThatTheTextHolds) {
    const std::pair<QString, qint64> numbers[] = {
        {"0", 0}, {" -12\t", -12}, {"+7", 7}, {"9223372036854775807", std::numeric_limits<qint64>::max()}};
    for (const auto& [text, number] : numbers) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(wholeNumber(text), number);
        EXPECT_EQ(integerValue(text), number);
    }
    // Refused are blanks alone, hexadecimal, fractions, trailing letters, inner blanks, a lone
    // sign, a null character, a no-break space, and the first number past the largest qint64.
    for (const QString& text : {QString(""), QString("  "), QString("abc"), QString("0x64"), QString("1.5"),
                                QString("5abc"), QString("1 2"), QString("-"), QString("5") + QChar(0) + "1",
                                QString("\u00a05"), QString("9223372036854775808")}) {
        EXPECT_EQ(wholeNumber(text), std::nullopt) << text.toStdString();
    }
}

TEST(Url, BuildsAndReadsQueries) {
    // A null value drops its parameter, while an empty one stays as "c=".
    EXPECT_EQ(addQueryParams("p", {{"a", "中 #%&="}, {"absent", QString()}, {"c", ""}}),
              "p?a=%E4%B8%AD%20%23%25&=&c=");
    // The last "a" wins. "c" has no equals sign, "d" has two, and "e" and "f" do not decode to
    // text, so all four are dropped; "g=" stays with an empty value.
    EXPECT_EQ(dictionaryFromQuery("a=0&a=1&&b=%41&c&d=1=2&e=%zz&f=%ff&g="),
              (Parameters{{"a", "1"}, {"b", "A"}, {"g", ""}}));
}

TEST(Array, WorksOnJsonArraysToo) {
    QJsonArray array{1, 2};
    // Adding 2, 3 and 3 to [1, 2] leaves [1, 2, 3] in the array itself, which the check after the
    // shuffle relies on.
    EXPECT_EQ(reverseArray(addObjectWithArrayWithoutDuplicate(array, {2, 3, 3})), (QJsonArray{3, 2, 1}));
    shuffleArray(array);
    EXPECT_TRUE(array.size() == 3 && array.contains(1) && array.contains(2) && array.contains(3));
}

/// Noon on Sunday 29 March 2026, a day of 23 hours in this zone.
class Date : public testing::Test {
protected:
    // The zone is set before the time, and tzset makes the C library read it. The clock is frozen
    // already, since members are initialised before this body runs.
    Date() {
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
        platform::clock::setWallTime(platform::WallTime(std::chrono::seconds(1'774'778'400)));
    }

    const test::FrozenClock frozen;
};

TEST_F(Date, CountsCalendarDaysAcrossAShortDay) {
    const QDateTime tomorrow = date::dateFromString("2026-03-30 00:10:00").value();
    EXPECT_EQ(date::stringLoacalDate(), "2026-03-29 12:00:00");
    EXPECT_EQ(date::stringYearMonthDayCompareToday(tomorrow), "Tomorrow");
    // Tomorrow at 00:10 is 12 hours and 10 minutes away: the next day by name, but not a whole day
    // on.
    EXPECT_EQ(date::daysOffsetBetweenStartDate(date::now(), tomorrow), 0);
    // Noon to noon is one day here, although only 23 hours lie between.
    EXPECT_EQ(date::daysOffsetBetweenStartDate(date::dateWithYear(2026, 3, 28, 12, 0, 0), date::now()), 1);
    // Yesterday is 24 hours back, which lands on 11:00 because the night was an hour short.
    EXPECT_EQ(date::string(date::dateYesterday()), "2026-03-28 11:00:00");
    EXPECT_EQ(date::weekday(tomorrow), "星期一");
}

TEST_F(Date, RollsOverAndFormats) {
    // Month 0 is December 2025, its day 32 is 1 January, and hour 24 moves on to 2 January.
    EXPECT_EQ(date::string(date::dateWithYear(2026, 0, 32, 24, 0, 0)), "2026-01-02 00:00:00");
    EXPECT_EQ(date::string(date::monthEnd(date::dateWithYear(2024, 2, 3, 4, 5, 6))), "2024-02-29 00:00:00");
    EXPECT_EQ(date::timeHourMinuteWithPrefix(date::now(), true, true), "pm下午12:00");
    EXPECT_EQ(date::timeHourMinuteWithSuffix(date::dateWithHour(11, 59)), "am11:59");
    EXPECT_EQ(date::stringDate("2026-01-02 03:04:05", "MM.dd"), "01.02");
    // A date without a time does not parse.
    EXPECT_FALSE(date::dateFromString("2026-01-02"));
}

}  // namespace
}  // namespace kx
