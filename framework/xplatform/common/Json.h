// A tolerant JSON reader: what is missing or of another kind reads as invalid, 0 or empty.
//
// Copies and members share one document that never changes, so any thread may read them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelu {

class CKeluJson {
public:
    CKeluJson() = default;
    explicit CKeluJson(std::string_view text) { SetContent(text); }

    /// False, logged and invalid when the text is no JSON.
    bool SetContent(std::string_view text);

    bool IsValid() const { return value_ != nullptr; }
    bool IsObject() const;
    bool HasMember(std::string_view name) const { return (*this)[name].IsValid(); }
    /// The length of an array.
    std::size_t GetSize() const;

    CKeluJson operator[](std::string_view name) const;
    CKeluJson operator[](std::size_t index) const;
    /// The elements of an array.
    std::vector<CKeluJson> Items() const;

    /// An integer that fits, or a text that begins with one.
    std::int32_t AsInt() const;
    std::uint32_t AsUInt() const;
    std::uint64_t AsUInt64() const;
    double AsDouble() const;
    /// true, or an integer other than 0.
    bool AsBool() const;
    std::string AsString() const;
    /// The non-empty texts of an array.
    std::vector<std::string> AsStrings() const;

private:
    CKeluJson Child(const void* value) const;

    /// Points at one value and owns its whole document.
    std::shared_ptr<const void> value_;
};

}  // namespace kelu
