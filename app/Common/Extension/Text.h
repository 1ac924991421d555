// Tests, digests and formats of text. Any thread.
//
// Throughout the app a null QString is a text that is absent, and "" one that is present and empty.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kx {

/// Absent, empty or only spaces. Tabs and line breaks count as content.
bool isEmptyString(const QString& text);

/// "" in place of an absent text.
QString defaultByString(const QString& text);

/// False for an absent or empty `part`.
bool containsString(const QString& text, const QString& part);

bool validateUserId(const QString& text);
bool validateqq(const QString& text);
/// Two to eight Chinese characters.
bool validateRealName(const QString& text);

/// The number with which the text begins, after white space; 0 without one.
qint64 integerValue(const QString& text);
/// The number that integerValue reads, if it is all the text holds but white space: absent for a text
/// without digits, with anything after them, or beyond qint64.
std::optional<qint64> wholeNumber(const QString& text);
double doubleValue(const QString& text);
/// Whether, after white space, a sign and zeros, it begins with Y, T (in either case) or 1 to 9.
bool boolValue(const QString& text);

/// As "%.*f" prints it, in any locale.
QString fixedPoint(double value, int decimals);

/// "9999", "1.2万", "1.5亿".
QString getNumberFormat(qint64 count);
/// "1024.0B", "1.0KB", and so on up to GB.
QString getByteSizeFormat(qint64 bytes);

/// Absent if the bytes are not UTF-8.
QString decodeUtf8(const QByteArray& bytes);

/// A request id: today's date and a random number.
QString getAskID();

/// Of the UTF-8 bytes up to the first zero, in lower-case hexadecimal.
QString MD5Hash(const QString& text);
std::uint32_t CRC32(const QString& text);

/// The setting of that key, such as "api.baseUrl".
QString textSetting(std::string_view key);

}  // namespace kx
