/*
 * Parses a text into one RapidJSON document and hands out views of its values. Every view is a
 * shared pointer that keeps the whole document alive, so a child may outlive the object it came
 * from. Lookups that fail give a view without a value, which the readers treat as JSON null, so
 * chained lookups need no checks between them.
 */
#include "framework/xplatform/common/Json.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "framework/xplatform/common/Log.h"
#include "framework/xplatform/common/Text.h"

namespace kelu {
namespace {

constexpr char tag[] = "KeluJson";

// The null value is never destroyed, so it can still be read while the process exits.
const rapidjson::Value& valueOf(const std::shared_ptr<const void>& value) {
    static const auto* const null = new rapidjson::Value;
    return value ? *static_cast<const rapidjson::Value*>(value.get()) : *null;
}

template <typename T>
T integerOf(const rapidjson::Value& value, bool (*parse)(std::string_view, T&)) {
    // Stays 0 for a number that T cannot hold, such as 1.5, or -1 for an unsigned type.
    T number = 0;
    if (value.Is<T>()) {
        number = value.Get<T>();
    } else if (value.IsString()) {
        parse(value.GetString(), number);
    }
    return number;
}

}  // namespace

bool CKeluJson::SetContent(std::string_view text) {
    // Cleared first, so that a failed parse does not leave the former content readable.
    value_.reset();
    const auto document = std::make_shared<rapidjson::Document>();
    // Parsed without recursion, so that deep nesting from outside cannot exhaust the stack.
    if (document->Parse<rapidjson::kParseIterativeFlag>(std::string(text).c_str()).HasParseError()) {
        const auto error = document->GetParseError();
        KELU_ERROR(tag, "json parse error: %d, %s", error, rapidjson::GetParseError_En(error));
        KELU_DEBUG(tag, "content: %s", text);
        return false;
    }
    // Converted to Value before the member erases the type to void, because valueOf casts back to
    // Value and not to Document.
    value_ = std::shared_ptr<const rapidjson::Value>(document);
    return true;
}

CKeluJson CKeluJson::Child(const void* value) const {
    CKeluJson child;
    // Shares ownership with the parent's pointer but points at the inner value.
    child.value_ = {value_, value};
    return child;
}

bool CKeluJson::IsObject() const {
    return valueOf(value_).IsObject();
}

std::size_t CKeluJson::GetSize() const {
    return valueOf(value_).IsArray() ? valueOf(value_).Size() : 0;
}

CKeluJson CKeluJson::operator[](std::string_view name) const {
    if (IsObject()) {
        // A linear search in which the first of duplicate names wins: {"a":1,"a":2} gives 1.
        for (const auto& member : valueOf(value_).GetObject()) {
            if (name == std::string_view(member.name.GetString(), member.name.GetStringLength())) {
                return Child(&member.value);
            }
        }
    }
    return {};
}

CKeluJson CKeluJson::operator[](std::size_t index) const {
    return index < GetSize() ? Child(&valueOf(value_)[static_cast<rapidjson::SizeType>(index)]) : CKeluJson();
}

std::vector<CKeluJson> CKeluJson::Items() const {
    std::vector<CKeluJson> items;
    for (std::size_t index = 0; index < GetSize(); ++index) {
        items.push_back((*this)[index]);
    }
    return items;
}

std::int32_t CKeluJson::AsInt() const {
    return integerOf(valueOf(value_), kelu_str2int);
}

std::uint32_t CKeluJson::AsUInt() const {
    return integerOf(valueOf(value_), kelu_str2uint32);
}

std::uint64_t CKeluJson::AsUInt64() const {
    return integerOf(valueOf(value_), kelu_str2uint64);
}

double CKeluJson::AsDouble() const {
    // Unlike the integer readers, this does not parse texts: "1.5" in quotation marks reads as 0.
    return valueOf(value_).IsNumber() ? valueOf(value_).GetDouble() : 0;
}

bool CKeluJson::AsBool() const {
    // Goes through AsInt, so a number beyond 32 signed bits, such as 4294967296, reads as false.
    return valueOf(value_).IsTrue() || AsInt() != 0;
}

std::string CKeluJson::AsString() const {
    const auto& value = valueOf(value_);
    return value.IsString() ? std::string(value.GetString(), value.GetStringLength()) : std::string();
}

std::vector<std::string> CKeluJson::AsStrings() const {
    std::vector<std::string> texts;
    for (const auto& item : Items()) {
        // Items that are no text read as empty and are left out too, so positions may differ from
        // those in the array.
        if (auto text = item.AsString(); !text.empty()) {
            texts.push_back(std::move(text));
        }
    }
    return texts;
}

}  // namespace kelu
