// Builds compact JSON whose members keep the order in which they were added. Plain values; any thread.
//
//     JsonObject request{{"role", role}, {"dst_ids", JsonArray{JsonObject{{"id_name", user}}}}};
//     request.Add("width", 360).AddIfSet("title", title);
#pragma once

#include <concepts>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace kelu {

class JsonObject;

/// A bool, number, enumerator, text, object, or a vector of any of these.
class JsonValue {
public:
    JsonValue(std::string_view text);
    JsonValue(const std::string& text) : JsonValue(std::string_view(text)) {}
    JsonValue(const char* text) : JsonValue(std::string_view(text != nullptr ? text : "")) {}
    JsonValue(std::same_as<bool> auto value) : text_(value ? "true" : "false") {}
    /// What is not finite is written as 0.
    JsonValue(double value);
    JsonValue(const JsonObject& object);

    template <std::integral T>
    requires(!std::same_as<T, bool>) JsonValue(T value) : text_(std::to_string(value)) {}

    template <typename T>
    requires std::is_enum_v<T> JsonValue(T value)
        : JsonValue(static_cast<std::underlying_type_t<T>>(value)) {}

    template <typename T>
    JsonValue(const std::vector<T>& items) : text_("[") {
        for (const T& item : items) {
            text_.append(text_.size() > 1 ? "," : "").append(JsonValue(item).text_);
        }
        text_ += ']';
    }

    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

using JsonArray = std::vector<JsonValue>;

class JsonObject {
public:
    JsonObject() = default;
    JsonObject(std::initializer_list<std::pair<std::string_view, JsonValue>> members);

    /// A name that is added twice is written twice.
    JsonObject& Add(std::string_view name, const JsonValue& value);
    /// Leaves an empty text out.
    JsonObject& AddIfSet(std::string_view name, std::string_view text);
    /// Adds every member of `other`.
    JsonObject& Append(const JsonObject& other);

    std::string Text() const { return '{' + members_ + '}'; }

private:
    std::string members_;
};

inline std::string GetStringFromJson(const JsonObject& document) {
    return document.Text();
}

}  // namespace kelu
