// One box of an MP4 or QuickTime file, with a cursor over its children. One thread at a time for each file.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kx {

class JXMP4Atom {
public:
    /// `offset` and `length` are those of the payload.
    JXMP4Atom(std::int64_t offset, std::int64_t length, std::string type, std::shared_ptr<std::istream> file)
        : file_(std::move(file)), offset_(offset), length_(length), type_(std::move(type)) {}

    /// All that the file holds by now, as a box of the type "file".
    static JXMP4Atom ofFile(std::shared_ptr<std::istream> file);

    const std::string& type() const { return type_; }
    std::int64_t length() const { return length_; }

    /// From the payload; shorter where that ends.
    std::string readAt(std::int64_t offset, std::int64_t size) const;

    void setChildOffset(std::int64_t offset) { nextChild_ = offset; }
    /// Nothing at the end, and for a box that does not fit; the cursor then stays.
    std::optional<JXMP4Atom> nextChild();
    std::optional<JXMP4Atom> childOfType(std::string_view type, std::int64_t startAt = 0);

private:
    std::shared_ptr<std::istream> file_;
    std::int64_t offset_;
    std::int64_t length_;
    std::string type_;
    std::int64_t nextChild_ = 0;
};

/// The avcC record of the movie's first enabled track; empty if it has none.
std::string readAvcRecord(JXMP4Atom file);

}  // namespace kx
