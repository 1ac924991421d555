/*
 * Reads numbers and flags out of loosely written text, checks and digests text, and formats counts
 * and sizes for display. The readers come in two kinds: integerValue(), doubleValue() and
 * boolValue() take what they can from the start of a text, while wholeNumber() refuses a text with
 * anything left over. Functions that can fail return a null QString or an empty optional, and
 * defaultByString() keeps an empty result apart from such a failure.
 */
#include "app/Common/Extension/Text.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <limits>

#include <zlib.h>

#include "app/Common/Extension/Date.h"
#include "platform/storage/Settings.h"

namespace kx {
namespace {

bool matchesWhole(const QString& text, const QString& pattern) {
    // Anchoring at both ends makes the whole text count, so "12a" does not pass for "[0-9]+", nor
    // does "12" with a line break after it.
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

}  // namespace

bool isEmptyString(const QString& text) {
    // An absent or empty text passes because both counts are 0.
    return text.count(' ') == text.size();
}

QString defaultByString(const QString& text) {
    return text.isNull() ? QString("") : text;
}

bool containsString(const QString& text, const QString& part) {
    return !part.isEmpty() && text.contains(part);
}

bool validateUserId(const QString& text) {
    return matchesWhole(text, "[0-9]+");
}

bool validateqq(const QString& text) {
    return validateUserId(text);
}

bool validateRealName(const QString& text) {
    return matchesWhole(text, "[一-龥]{2,8}");
}

qint64 integerValue(const QString& text) {
    // "12abc" gives 12, and a number beyond the range gives the nearest limit of qint64.
    return std::strtoll(text.toUtf8().constData(), nullptr, 10);
}

std::optional<qint64> wholeNumber(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    const char* const begin = bytes.constData();
    char* end = nullptr;
    // strtoll sets errno when it fails but does not clear it when it succeeds, so an old ERANGE
    // would make a good number look too large.
    errno = 0;
    const qint64 value = std::strtoll(begin, &end, 10);
    // strtoll stops at a zero byte, which the rest must not hold either.
    const bool onlySpaceAfter = std::all_of(static_cast<const char*>(end), begin + bytes.size(),
                                            [](unsigned char c) { return std::isspace(c); });
    // No digits leave `end` at the start, as for "abc"; "12 " passes and "12a" does not.
    if (end == begin || !onlySpaceAfter || errno == ERANGE) {
        return std::nullopt;
    }
    return value;
}

double doubleValue(const QString& text) {
    static const QRegularExpression number(R"(^\s*[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?)");
    return number.match(text).captured().toDouble();
}

bool boolValue(const QString& text) {
    static const QRegularExpression yes(R"(^\s*[-+]?0*[YyTt1-9])");
    return yes.match(text).hasMatch();
}

QString fixedPoint(double value, int decimals) {
    // QString::number() rounds a tie away from zero, where printf rounds it to the even digit.
    std::string digits(std::numeric_limits<double>::max_exponent10 + decimals + 3, '\0');
    // The largest double has 309 digits before the point; with a sign, the point and the decimals
    // that just fills the buffer, so the conversion has room for any value.
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                      std::chars_format::fixed, decimals);
    return QString::fromLatin1(digits.data(), result.ptr - digits.data());
}

QString getNumberFormat(qint64 count) {
    constexpr float tenThousand = 1e4F;
    constexpr float hundredMillion = 1e8F;
    const auto value = static_cast<float>(count);
    if (value >= hundredMillion) {
        return fixedPoint(value / hundredMillion, 1) + "亿";
    }
    // Counts below ten thousand, negative ones too, are printed from the integer and stay exact.
    // Rounding comes after the choice of unit, so 99999 becomes "10.0万".
    return value < tenThousand ? QString::number(count) : fixedPoint(value / tenThousand, 1) + "万";
}

QString getByteSizeFormat(qint64 bytes) {
    constexpr std::array units{"B", "KB", "MB", "GB"};
    constexpr float step = 1024;
    auto value = static_cast<float>(bytes);
    std::size_t unit = 0;
    // The step is taken only above 1024, so 1536 becomes "1.5KB". The last unit ends the loop, and
    // larger sizes just get a larger number of GB.
    for (; value > step && unit + 1 < units.size(); ++unit) {
        value /= step;
    }
    return fixedPoint(value, 1) + units[unit];
}

QString decodeUtf8(const QByteArray& bytes) {
    // Stateless makes a sequence cut off at the end an error; otherwise the decoder would wait for
    // the rest of it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    return decoder.hasError() ? QString() : defaultByString(text);
}

QString getAskID() {
    // The mask clears the top bit, leaving 0 to 2147483647. The number is not padded, so the
    // length of the id varies.
    const quint32 random = QRandomGenerator::global()->generate() & std::numeric_limits<qint32>::max();
    return date::now().toString("yyyyMMdd") + QString::number(random);
}

QString MD5Hash(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // A view made from the bare pointer ends at the first zero byte, whereas CRC32() passes the
    // size and covers all bytes.
    return QCryptographicHash::hash(QByteArrayView(bytes.constData()), QCryptographicHash::Md5).toHex();
}

std::uint32_t CRC32(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return crc32_z(0, reinterpret_cast<const Bytef*>(bytes.constData()), bytes.size());
}

QString textSetting(std::string_view key) {
    return QString::fromStdString(platform::settings().text(key));
}

}  // namespace kx
