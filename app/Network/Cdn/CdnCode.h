// CDN codes such as "152": the last digit is the protocol, the others are the CDN's number. Any thread.
#pragma once

#include <QStringList>
#include <optional>
#include <vector>

namespace kx {

enum class CdnRow { none = 0, rtmp = 1, httpFlv = 2, hls = 3 };

struct CdnIndexPath {
    qint64 section = 0;
    CdnRow row = CdnRow::none;

    bool operator==(const CdnIndexPath&) const = default;
};

/// Who serves a stream type. The types are the sections below 18; some CDNs have two.
enum class CdnVendor { other, dl, ws, ls, dx, yf };

struct KXSourceCdnObj {
    QString cdn;
    qint64 quality = 0;
};

/// A code of fewer than two characters; its section and row are 0.
bool isEmptyCdn(const QString& cdn);

CdnIndexPath indexPathByCdn(const QString& cdn);
qint64 cdnIndexWithCdn(const QString& cdn);
qint64 streamTypeByCdn(const QString& cdn);
CdnVendor vendorOfStreamType(qint64 streamType);

/// Which of a room's lines, each a list of codes by quality, has that code at that quality.
std::optional<std::size_t> indexPathByLines(const std::vector<QStringList>& lines,
                                            const KXSourceCdnObj& source);

}  // namespace kx
