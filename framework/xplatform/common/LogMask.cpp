#include "framework/xplatform/common/LogMask.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <vector>

namespace kelu {
namespace {

constexpr std::string_view mask = "***";

struct SecretName {
    std::string_view name;
    bool onlyAsParameter = false;  ///< Hidden after '=' alone: "name: value" is left alone.
};

// Values that are secret wherever they stand. "stream" names the stream in a dispatch query; a log line that
// speaks of a played stream by its id ("stream: %s") keeps it.
constexpr std::array<SecretName, 10> secretNames{{
    {"AppSecret"},
    {"signature"},
    {"session_secret"},
    {"token_key"},
    {"token"},
    {"password"},
    {"secret"},
    {"sign"},
    {"key"},
    {"stream", true},
}};

// Media addresses whose stream name is hidden. Whoever knows the name of a push address can publish under it.
constexpr std::array<std::string_view, 6> rtmpSchemes{"rtmp", "rtmps", "rtmpe", "rtmpt", "rtmpte", "rtmpts"};
constexpr std::array<std::string_view, 2> httpSchemes{"http", "https"};
constexpr std::array<std::string_view, 2> mediaExtensions{".flv", ".m3u8"};

enum class AddressKind { rtmp, http };

/// A quotation mark as it stands in plain JSON (no backslashes), in JSON inside a JSON text (one or more),
/// or URL-encoded.
struct Quote {
    std::size_t length = 0;
    std::size_t backslashes = 0;
    bool isEncoded = false;
};

bool isIdentifier(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool isLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool hasNoCase(std::string_view text, std::size_t at, std::string_view part) {
    return at <= text.size() && text.size() - at >= part.size() &&
           std::equal(part.begin(), part.end(), text.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char a, char b) { return lower(a) == lower(b); });
}

/// The character that "%XX" at `at` stands for.
std::optional<char> percentEscape(std::string_view text, std::size_t at) {
    if (at + 2 >= text.size() || text[at] != '%' ||
        !std::isxdigit(static_cast<unsigned char>(text[at + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(text[at + 2]))) {
        return std::nullopt;
    }
    const auto digit = [&](std::size_t offset) {
        const char c = lower(text[at + offset]);
        return c <= '9' ? c - '0' : c - 'a' + 10;
    };
    return static_cast<char>(digit(1) * 16 + digit(2));
}

std::size_t backslashesAt(std::string_view text, std::size_t at) {
    std::size_t count = 0;
    while (at + count < text.size() && text[at + count] == '\\') {
        ++count;
    }
    return count;
}

std::optional<Quote> quoteAt(std::string_view text, std::size_t at) {
    if (percentEscape(text, at) == '"') {
        return Quote{3, 0, true};
    }
    const std::size_t backslashes = backslashesAt(text, at);
    if (at + backslashes < text.size() && text[at + backslashes] == '"') {
        return Quote{backslashes + 1, backslashes, false};
    }
    return std::nullopt;
}

/// "/", "\/" (JSON) or "%2F"; 0 for none.
std::size_t slashAt(std::string_view text, std::size_t at) {
    if (percentEscape(text, at) == '/') {
        return 3;
    }
    const std::size_t backslashes = backslashesAt(text, at);
    return at + backslashes < text.size() && text[at + backslashes] == '/' ? backslashes + 1 : 0;
}

bool isBlankOrControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' || byte == 0x7f;
}
bool isOneOf(char c, std::string_view set) {
    return set.find(c) != set.npos;
}

/// Where an address ends: at a blank, at a closing bracket or quotation mark, also escaped or encoded.
bool isAddressEnd(std::string_view text, std::size_t at) {
    const char c = text[at];
    if (isBlankOrControl(c) || isOneOf(c, "\"'<>,)]}|")) {
        return true;
    }
    if (c == '\\') {
        return slashAt(text, at) == 0;
    }
    const auto escaped = percentEscape(text, at);
    return escaped && (isBlankOrControl(*escaped) || *escaped == '"');
}

/// Where a value without quotation marks ends.
bool isValueEnd(std::string_view text, std::size_t at) {
    constexpr std::string_view ends = "\"'\\&,;)]}<>";
    const char c = text[at];
    if (isBlankOrControl(c) || isOneOf(c, ends)) {
        return true;
    }
    const auto escaped = percentEscape(text, at);
    return escaped && (isBlankOrControl(*escaped) || isOneOf(*escaped, ends));
}

/// The end of a quoted value: its closing mark at the same depth of escaping, or a shallower one, at which
/// the text that held it has ended. To the end of the text when it is cut short.
std::size_t closingQuote(std::string_view text, std::size_t at, const Quote& opening) {
    if (opening.isEncoded) {
        for (; at < text.size(); ++at) {
            if (percentEscape(text, at) == '"') {
                return at;
            }
        }
        return text.size();
    }
    while (at < text.size()) {
        const std::size_t backslashes = backslashesAt(text, at);
        if (at + backslashes < text.size() && text[at + backslashes] == '"') {
            const bool isClosing =
                opening.backslashes == 0 ? backslashes % 2 == 0 : backslashes <= opening.backslashes;
            if (isClosing) {
                return at;
            }
        }
        at += backslashes + 1;
    }
    return text.size();
}

/// Hides the value at `at`, quoted or not. Returns where the text goes on after it.
std::size_t maskValueAt(std::string& text, std::size_t at) {
    std::size_t start = at;
    std::size_t end = at;
    if (const auto quote = quoteAt(text, at)) {
        start = at + quote->length;
        end = closingQuote(text, start, *quote);
    } else {
        while (end < text.size() && !isValueEnd(text, end)) {
            ++end;
        }
    }
    if (end == start) {
        return end;
    }
    text.replace(start, end - start, mask);
    return start + mask.size();
}

/// Where a name begins: not inside a word, unless that word is an escape such as "\n" or "%22".
bool isNameStart(std::string_view text, std::size_t at) {
    return at == 0 || !isIdentifier(text[at - 1]) || (at >= 2 && text[at - 2] == '\\') ||
           (at >= 3 && percentEscape(text, at - 3));
}

/// After a name: its closing quotation mark, ":" or "=" (either encoded), and blanks; then its value.
std::optional<std::size_t> valueAfterName(std::string_view text, std::size_t at, bool onlyAsParameter) {
    if (at < text.size() && isIdentifier(text[at])) {
        return std::nullopt;
    }
    if (const auto quote = quoteAt(text, at)) {
        at += quote->length;
    }
    // Pretty JSON, as a service may answer with, puts tabs and line breaks around its colons.
    const auto skipBlanks = [&] {
        while (at < text.size() && isOneOf(text[at], " \t\r\n")) {
            ++at;
        }
    };
    skipBlanks();
    if (at >= text.size()) {
        return std::nullopt;
    }
    const char separator = percentEscape(text, at).value_or(text[at]);
    if (separator != '=' && (separator != ':' || onlyAsParameter)) {
        return std::nullopt;
    }
    at += text[at] == '%' ? 3 : 1;
    skipBlanks();
    return at;
}

void maskSecretValues(std::string& text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (!isLetter(text[at]) || !isNameStart(text, at)) {
            continue;
        }
        for (const SecretName& secret : secretNames) {
            if (!hasNoCase(text, at, secret.name)) {
                continue;
            }
            if (const auto value = valueAfterName(text, at + secret.name.size(), secret.onlyAsParameter)) {
                at = maskValueAt(text, *value) - 1;
                break;
            }
        }
    }
}

std::optional<AddressKind> schemeBefore(std::string_view text, std::size_t colon) {
    const auto endsWith = [&](std::string_view scheme) {
        return colon >= scheme.size() && hasNoCase(text, colon - scheme.size(), scheme) &&
               (colon == scheme.size() || !isLetter(text[colon - scheme.size() - 1]));
    };
    if (std::ranges::any_of(rtmpSchemes, endsWith)) {
        return AddressKind::rtmp;
    }
    if (std::ranges::any_of(httpSchemes, endsWith)) {
        return AddressKind::http;
    }
    return std::nullopt;
}

/// The extension of a media address's path, such as ".flv"; empty for any other address.
std::string_view mediaExtension(std::string_view text, std::size_t start, std::size_t end) {
    const std::string_view address = text.substr(start, end - start);
    std::size_t pathEnd = address.size();
    for (std::size_t at = 0; at < address.size(); ++at) {
        if (isOneOf(address[at], "?#") || percentEscape(address, at) == '?') {
            pathEnd = at;
            break;
        }
    }
    for (const std::string_view extension : mediaExtensions) {
        if (pathEnd >= extension.size() && hasNoCase(address, pathEnd - extension.size(), extension)) {
            return address.substr(pathEnd - extension.size(), extension.size());
        }
    }
    return {};
}

/// Hides the stream name of the address after "scheme://": for RTMP all that follows the application, for
/// HTTP-FLV and HLS the whole path and query. Returns where the text goes on after it.
std::size_t maskAddressAt(std::string& text, std::size_t start, AddressKind kind) {
    std::vector<std::size_t> segments;  // Where each part of the path begins.
    std::size_t end = start;
    while (end < text.size() && !isAddressEnd(text, end)) {
        const std::size_t slash = slashAt(text, end);
        end += std::max<std::size_t>(slash, 1);
        if (slash != 0) {
            segments.push_back(end);
        }
    }
    std::size_t from = end;
    std::string hidden(mask);
    if (kind == AddressKind::rtmp && segments.size() >= 2) {
        from = segments[1];
    } else if (kind == AddressKind::http && !segments.empty()) {
        const std::string_view extension = mediaExtension(text, start, end);
        if (!extension.empty()) {
            from = segments[0];
            hidden += extension;
        }
    }
    if (from >= end) {
        return end;
    }
    text.replace(from, end - from, hidden);
    return from + hidden.size();
}

void maskStreamNames(std::string& text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::size_t colon = text[at] == ':' ? 1 : percentEscape(text, at) == ':' ? 3 : 0;
        if (colon == 0) {
            continue;
        }
        const std::size_t firstSlash = slashAt(text, at + colon);
        const std::size_t secondSlash = firstSlash != 0 ? slashAt(text, at + colon + firstSlash) : 0;
        const auto kind = schemeBefore(text, at);
        if (secondSlash != 0 && kind) {
            at = maskAddressAt(text, at + colon + firstSlash + secondSlash, *kind) - 1;
        }
    }
}

void appendEscape(std::string& text, std::string_view prefix, unsigned value, int digits) {
    constexpr std::string_view hexDigits = "0123456789abcdef";
    text += prefix;
    for (int digit = digits - 1; digit >= 0; --digit) {
        text += hexDigits[(value >> (4 * digit)) & 0xf];
    }
}

/// The length of a UTF-8 C1 control or line or paragraph separator at `at`, which some readers take for a
/// line break; 0 for none.
std::size_t unicodeBreakAt(std::string_view text, std::size_t at, unsigned& codePoint) {
    const auto byte = [&](std::size_t offset) {
        return at + offset < text.size() ? static_cast<unsigned char>(text[at + offset]) : 0U;
    };
    if (byte(0) == 0xc2 && byte(1) >= 0x80 && byte(1) <= 0x9f) {
        codePoint = byte(1);
        return 2;
    }
    if (byte(0) == 0xe2 && byte(1) == 0x80 && (byte(2) == 0xa8 || byte(2) == 0xa9)) {
        codePoint = 0x2000 | (byte(2) - 0x80);
        return 3;
    }
    return 0;
}

}  // namespace

std::string MaskSecrets(std::string text) {
    maskStreamNames(text);
    maskSecretValues(text);
    return text;
}

std::string EscapeControls(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        unsigned codePoint = 0;
        if (byte == '\n') {
            escaped += "\\n";
        } else if (byte == '\r') {
            escaped += "\\r";
        } else if ((byte < ' ' && byte != '\t') || byte == 0x7f) {
            appendEscape(escaped, "\\x", byte, 2);
        } else if (const std::size_t length = unicodeBreakAt(text, at, codePoint)) {
            appendEscape(escaped, "\\u", codePoint, 4);
            at += length - 1;
        } else {
            escaped += text[at];
        }
    }
    return escaped;
}

}  // namespace kelu
