/*
 * Turns values into JSON text as soon as they are given, with RapidJSON escaping texts and
 * printing doubles. An object keeps only its joined members; the braces are added when its text is
 * asked for, which lets Append join two objects by plain concatenation.
 */
#include "framework/xplatform/common/JsonWriter.h"

#include <cmath>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace kelu {
namespace {

std::string written(const auto& write) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer writer(buffer);
    write(writer);
    return {buffer.GetString(), buffer.GetSize()};
}

}  // namespace

JsonValue::JsonValue(std::string_view text)
    : text_(written([&](auto& writer) {
          // An empty view may hold a null pointer, which RapidJSON's writer does not accept.
          writer.String(text.empty() ? "" : text.data(), static_cast<rapidjson::SizeType>(text.size()));
      })) {}

// The writer emits nothing for NaN or infinity, which would leave a member without a value.
JsonValue::JsonValue(double value)
    : text_(written([&](auto& writer) { writer.Double(std::isfinite(value) ? value : 0); })) {}

JsonValue::JsonValue(const JsonObject& object) : text_(object.Text()) {}

JsonObject::JsonObject(std::initializer_list<std::pair<std::string_view, JsonValue>> members) {
    for (const auto& [name, value] : members) {
        Add(name, value);
    }
}

JsonObject& JsonObject::Add(std::string_view name, const JsonValue& value) {
    // The name is written as a JSON text too, and so is quoted and escaped.
    members_.append(members_.empty() ? "" : ",")
        .append(JsonValue(name).Text())
        .append(":")
        .append(value.Text());
    return *this;
}

JsonObject& JsonObject::AddIfSet(std::string_view name, std::string_view text) {
    return text.empty() ? *this : Add(name, text);
}

JsonObject& JsonObject::Append(const JsonObject& other) {
    // The comma is needed only between two non-empty sides; appending {} changes nothing.
    members_.append(members_.empty() || other.members_.empty() ? "" : ",").append(other.members_);
    return *this;
}

}  // namespace kelu
