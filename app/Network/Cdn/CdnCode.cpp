#include "app/Network/Cdn/CdnCode.h"

#include "app/Common/Extension/Text.h"

namespace kx {

bool isEmptyCdn(const QString& cdn) {
    return cdn.size() < 2;
}

CdnIndexPath indexPathByCdn(const QString& cdn) {
    if (isEmptyCdn(cdn)) {
        return {};
    }
    return {integerValue(cdn.chopped(1)), static_cast<CdnRow>(integerValue(cdn.right(1)))};
}

qint64 cdnIndexWithCdn(const QString& cdn) {
    return indexPathByCdn(cdn).section;
}

qint64 streamTypeByCdn(const QString& cdn) {
    constexpr qint64 firstUntypedSection = 18;
    const qint64 section = cdnIndexWithCdn(cdn);
    return section < firstUntypedSection ? section : 0;
}

CdnVendor vendorOfStreamType(qint64 streamType) {
    switch (streamType) {
    case 1:
    case 2: return CdnVendor::dl;
    case 3:
    case 4: return CdnVendor::ws;
    case 11: return CdnVendor::ls;
    case 15: return CdnVendor::dx;
    case 17: return CdnVendor::yf;
    default: return CdnVendor::other;
    }
}

std::optional<std::size_t> indexPathByLines(const std::vector<QStringList>& lines,
                                            const KXSourceCdnObj& source) {
    for (std::size_t line = 0; line < lines.size() && !isEmptyCdn(source.cdn); ++line) {
        if (lines[line].value(source.quality) == source.cdn) {
            return line;
        }
    }
    return std::nullopt;
}

}  // namespace kx
