#include "app/LiveKit/Coder/Legacy/JXMP4Atom.h"

#include <algorithm>

#include "app/LiveKit/Objects/BigEndian.h"

namespace kx {
namespace {

constexpr std::int64_t fieldBytes = 4;
constexpr std::int64_t headerBytes = 2 * fieldBytes;
constexpr std::int64_t largeSizeBytes = 8;
constexpr std::int64_t uuidBytes = 16;
constexpr std::uint64_t sizeRunsToEnd = 0;
constexpr std::uint64_t sizeIsLarge = 1;
constexpr std::uint64_t trackEnabledFlag = 1;

struct PathStep {
    std::string_view type;
    std::int64_t startAt;  ///< Where its parent's own fields end.
};

constexpr PathStep trackToAvcRecord[] = {{"mdia", 0}, {"minf", 0}, {"stbl", 0},
                                         {"stsd", 0}, {"avc1", 8}, {"avcC", 78}};

bool isEnabledTrack(JXMP4Atom& box) {
    const auto header = box.type() == "trak" ? box.childOfType("tkhd") : std::nullopt;
    return header && (fromBigEndian(header->readAt(0, fieldBytes)) & trackEnabledFlag);
}

}  // namespace

JXMP4Atom JXMP4Atom::ofFile(std::shared_ptr<std::istream> file) {
    file->clear();
    const std::int64_t size = file->seekg(0, std::ios::end).tellg();
    return {0, std::max<std::int64_t>(size, 0), "file", std::move(file)};
}

std::string JXMP4Atom::readAt(std::int64_t offset, std::int64_t size) const {
    if (offset < 0 || offset >= length_ || size <= 0) {
        return {};
    }
    std::string bytes(std::min(size, length_ - offset), '\0');
    file_->clear();
    file_->seekg(offset_ + offset).read(bytes.data(), std::ssize(bytes));
    bytes.resize(file_->gcount());
    return bytes;
}

std::optional<JXMP4Atom> JXMP4Atom::nextChild() {
    const std::string header = readAt(nextChild_, headerBytes);
    if (std::ssize(header) < headerBytes) {
        return std::nullopt;
    }
    const auto room = static_cast<std::uint64_t>(length_ - nextChild_);
    const std::string type = header.substr(fieldBytes);
    std::uint64_t size = fromBigEndian(header.substr(0, fieldBytes));
    std::uint64_t skipped = headerBytes + (type == "uuid" ? uuidBytes : 0);
    if (size == sizeRunsToEnd) {
        size = room;
    } else if (size == sizeIsLarge) {
        size = fromBigEndian(readAt(nextChild_ + headerBytes, largeSizeBytes));
        skipped += largeSizeBytes;
    }
    if (size < skipped || size > room) {
        return std::nullopt;
    }
    JXMP4Atom child(offset_ + nextChild_ + static_cast<std::int64_t>(skipped),
                    static_cast<std::int64_t>(size - skipped), type, file_);
    nextChild_ += static_cast<std::int64_t>(size);
    return child;
}

std::optional<JXMP4Atom> JXMP4Atom::childOfType(std::string_view type, std::int64_t startAt) {
    setChildOffset(startAt);
    std::optional<JXMP4Atom> child = nextChild();
    while (child && child->type() != type) {
        child = nextChild();
    }
    return child;
}

std::string readAvcRecord(JXMP4Atom file) {
    std::optional<JXMP4Atom> movie = file.childOfType("moov");
    std::optional<JXMP4Atom> box = movie ? movie->nextChild() : std::nullopt;
    while (box && !isEnabledTrack(*box)) {
        box = movie->nextChild();
    }
    for (const PathStep& step : trackToAvcRecord) {
        box = box ? box->childOfType(step.type, step.startAt) : std::nullopt;
    }
    return box ? box->readAt(0, box->length()) : std::string();
}

}  // namespace kx
