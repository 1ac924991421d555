#include "app/Network/Barrage/LineThrottle.h"

namespace kx {
namespace {

/// Where the kinds beyond the bound are counted together.
const QString otherKinds = QStringLiteral("*");

}  // namespace

std::optional<std::uint64_t> LineThrottle::pass(const QString& kind, platform::TimePoint now,
                                                std::uint64_t count) {
    QString key = kind;
    if (!kinds_.contains(key) && kinds_.size() >= maxKinds) {
        prune(now);
        if (kinds_.size() >= maxKinds) {
            key = otherKinds;
        }
    }
    const auto entry = kinds_.find(key);
    if (entry == kinds_.end()) {
        kinds_.insert(key, {now, 0});
        return count;
    }
    if (now - entry->lastLine < interval) {
        entry->heldBack += count;
        return std::nullopt;
    }
    entry->lastLine = now;
    return std::exchange(entry->heldBack, 0) + count;
}

void LineThrottle::prune(platform::TimePoint now) {
    kinds_.removeIf([now](const auto& entry) {
        return now - entry.value().lastLine >= interval && entry.value().heldBack == 0;
    });
}

}  // namespace kx
