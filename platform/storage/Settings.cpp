/*
 * Flattens nested JSON into one map from dotted keys to typed values. The defaults fill the map as
 * they are; whatever comes later, from a file or from set(), passes through replace(), which
 * accepts only a known key and a value of its type. Files are read and parsed before the mutex is
 * taken, and the mutex then guards values and origins together. The getters return copies made
 * under it, so a caller holds nothing that a later change could touch.
 */
#include "platform/storage/Settings.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"

namespace platform {
namespace {

using Values = std::map<std::string, Settings::Value, std::less<>>;

// In the order of the alternatives of Settings::Value, whose index() picks the text. The assertion
// below compares only the counts, so a reordered variant needs the same change here.
constexpr std::array typeNames = {"true or false", "a whole number", "a number", "a string",
                                  "a list of strings"};
static_assert(typeNames.size() == std::variant_size_v<Settings::Value>);

// The defaults take 6 KB. A file far beyond what any settings need is refused before it is read whole.
constexpr std::size_t maxFileBytes = 4 * 1024 * 1024;
// The defaults nest objects four deep; the keys are paths through them, so deeper ones name no setting.
constexpr int maxObjectDepth = 16;

std::string textOf(const rapidjson::Value& json) {
    return {json.GetString(), json.GetStringLength()};
}

Settings::Value valueOf(const rapidjson::Value& json, const std::string& key, const std::string& origin) {
    if (json.IsBool()) {
        return json.GetBool();
    }
    // Must come before IsNumber(), which holds for whole numbers too. So 30 becomes an integer and
    // 30.0 a double, as does a whole number too large for 64 signed bits.
    if (json.IsInt64()) {
        return json.GetInt64();
    }
    if (json.IsNumber()) {
        return json.GetDouble();
    }
    if (json.IsString()) {
        return textOf(json);
    }
    // The test holds for an array without items, so [] is an empty list. A null or an array with
    // anything but strings in it falls through to the error.
    if (json.IsArray() && std::all_of(json.Begin(), json.End(), [](auto& item) { return item.IsString(); })) {
        std::vector<std::string> texts;
        std::transform(json.Begin(), json.End(), std::back_inserter(texts), textOf);
        return texts;
    }
    throw SettingsError(origin + ": \"" + key + "\" has no usable value; compare config/defaults.json");
}

// Joins the names on the way down with dots: {"api": {"baseUrl": "x"}} stores "x" under
// "api.baseUrl". An empty object adds no key, and where a key comes twice the later value stays.
void flatten(const rapidjson::Value& object, const std::string& prefix, const std::string& origin,
             Values& values, int depth = 1) {
    for (const auto& member : object.GetObject()) {
        const std::string key = prefix + textOf(member.name);
        // The outermost object has depth 1, so sixteen levels pass and an object within the
        // sixteenth is refused. This bounds the recursion here, which the parser's iterative flag
        // does nothing for.
        if (member.value.IsObject() && depth == maxObjectDepth) {
            throw SettingsError(origin + ": \"" + key +
                                "\" nests deeper than any setting; compare config/defaults.json");
        }
        if (member.value.IsObject()) {
            flatten(member.value, key + ".", origin, values, depth + 1);
        } else {
            values[key] = valueOf(member.value, key, origin);
        }
    }
}

/// "line 3, column 7" for a byte offset; the column counts characters, not bytes.
std::string placeOf(std::string_view json, std::size_t offset) {
    const std::string_view before = json.substr(0, std::min(offset, json.size()));
    const std::size_t newline = before.rfind('\n');
    const std::string_view lineBefore =
        newline == std::string_view::npos ? before : before.substr(newline + 1);
    // In UTF-8 the bytes of the form 10xxxxxx continue a character, so the two bytes of "é" move
    // the column by one.
    const auto isContinuation = [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; };
    const auto line = 1 + std::ranges::count(before, '\n');
    const auto column = 1 + std::ranges::count_if(lineBefore, std::not_fn(isContinuation));
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

Values parse(std::string_view json, const std::string& origin) {
    rapidjson::Document document;
    // Without recursion, so that the depth of what a file nests cannot exhaust the stack.
    if (document.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size()).HasParseError()) {
        throw SettingsError(origin + ", " + placeOf(json, document.GetErrorOffset()) + ": " +
                            rapidjson::GetParseError_En(document.GetParseError()) +
                            " Mend or remove the file.");
    }
    if (!document.IsObject()) {
        throw SettingsError(origin + " must hold a JSON object; compare config/defaults.json");
    }
    Values values;
    flatten(document, "", origin, values);
    return values;
}

std::string contentOf(const std::filesystem::path& file) {
    auto content = readFile(file, maxFileBytes);
    if (!content) {
        throw SettingsError("cannot read the settings file " + file.string() + "; check its path and rights");
    }
    // The read goes one byte past the limit at most, and that byte is what tells a longer file
    // from one of exactly 4 MiB, which passes.
    if (content->size() > maxFileBytes) {
        throw SettingsError("the settings file " + file.string() + " is larger than " +
                            std::to_string(maxFileBytes >> 20) + " MiB; mend or remove the file");
    }
    return std::move(*content);
}

// The caller holds mutex_. The value is moved in only after the checks, so a refused one leaves
// the old value in place.
void replace(Values& values, std::string_view key, Settings::Value value, const std::string& origin) {
    const std::string subject = origin + ": \"" + std::string(key) + "\"";
    const auto known = values.find(key);
    if (known == values.end()) {
        throw SettingsError(subject + " is not a setting; config/defaults.json lists them all");
    }
    // JSON writes 5 for 5.0, so a whole number is accepted where the default is a double. The
    // reverse is not: 5.0 for a whole-number setting is an error.
    if (std::holds_alternative<double>(known->second) && std::holds_alternative<std::int64_t>(value)) {
        value = static_cast<double>(std::get<std::int64_t>(value));
    }
    if (value.index() != known->second.index()) {
        throw SettingsError(subject + " must be " + typeNames[known->second.index()]);
    }
    known->second = std::move(value);
}

Settings* loadProcessSettings() {
    auto loaded = std::make_unique<Settings>(folders::installation() / "config/defaults.json");
    std::error_code ignored;
    // A file named here has to be readable, since overlay() throws otherwise, while the user's
    // settings.json may be absent. An empty KX_SETTINGS counts as unset.
    if (const char* named = std::getenv("KX_SETTINGS"); named && *named) {
        loaded->overlay(named);
    } else if (const auto own = folders::config() / "settings.json"; std::filesystem::exists(own, ignored)) {
        loaded->overlay(own);
    }
    return loaded.release();
}

}  // namespace

Settings::Settings(const std::filesystem::path& defaults)
    : values_(parse(contentOf(defaults), defaults)), defaultsOrigin_(defaults) {}

void Settings::overlay(const std::filesystem::path& file) {
    overlayText(contentOf(file), file);
}

void Settings::overlayText(std::string_view json, const std::string& origin) {
    // Parsed before the lock is taken, so malformed JSON throws with no setting changed, and
    // readers do not wait for the parser.
    Values changes = parse(json, origin);
    const std::lock_guard lock(mutex_);
    for (auto& [key, value] : changes) {
        replace(values_, key, std::move(value), origin);
        origins_.insert_or_assign(key, origin);
    }
}

void Settings::set(std::string_view key, Value value, const std::string& origin) {
    const std::lock_guard lock(mutex_);
    replace(values_, key, std::move(value), origin);
    // Recorded only once replace() has accepted the value, so that a refused one is not named as
    // the key's origin.
    origins_.insert_or_assign(std::string(key), origin);
}

std::string Settings::originOf(std::string_view key) const {
    const std::lock_guard lock(mutex_);
    // Only keys that were changed after the defaults have an entry; any other key, even an unknown
    // one, is answered with the defaults' file.
    const auto found = origins_.find(key);
    return found == origins_.end() ? defaultsOrigin_ : found->second;
}

template <typename T>
T Settings::get(std::string_view key) const {
    const std::lock_guard lock(mutex_);
    const auto known = values_.find(key);
    // The type must match exactly: number() throws for a setting whose default is 30 and needs
    // 30.0 there. The error names the defaults because replace() keeps each type as they gave it.
    if (known == values_.end() || !std::holds_alternative<T>(known->second)) {
        throw SettingsError("config/defaults.json must give \"" + std::string(key) + "\" as " +
                            typeNames[Value(T{}).index()]);
    }
    return std::get<T>(known->second);
}

bool Settings::boolean(std::string_view key) const {
    return get<bool>(key);
}

std::int64_t Settings::integer(std::string_view key) const {
    return get<std::int64_t>(key);
}

double Settings::number(std::string_view key) const {
    return get<double>(key);
}

std::string Settings::text(std::string_view key) const {
    return get<std::string>(key);
}

std::vector<std::string> Settings::list(std::string_view key) const {
    return get<std::vector<std::string>>(key);
}

std::size_t Settings::choice(std::string_view key, std::initializer_list<std::string_view> choices) const {
    // With the choices "low" and "high", the text "high" gives 1. text() and originOf() each take
    // the mutex themselves, so it must not be held here: it is not recursive.
    if (const auto found = std::ranges::find(choices, text(key)); found != choices.end()) {
        return found - choices.begin();
    }
    std::string message = originOf(key) + ": \"" + std::string(key) + "\" must be one of:";
    for (const auto choice : choices) {
        message.append(" ").append(choice);
    }
    throw SettingsError(message);
}

Settings& settings() {
    // Never deleted, so that destructors of other static objects can still read settings at exit.
    // If loading throws, the instance stays unmade and the next call loads again.
    static Settings& instance = *loadProcessSettings();
    return instance;
}

}  // namespace platform
