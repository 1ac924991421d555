// Signs play URLs with the CDNs' keys. Main thread.
//
// A key table reads "1-<key>|4-<key>", by section. Each key is masked with the setting "cdn.keyMask" and
// written in Base64. The server's table goes before the setting "cdn.keyTable".
#pragma once

#include <QString>

namespace kx::KXVideoAccessTool {

/// The version of this signing scheme.
constexpr auto loaclCodeVersion = "20150723";

/// The query that signs that stream as of now; empty without a code or a stream.
QString encodeParamsByCdn(const QString& cdn, const QString& encodeVid);

QString getEncodeKeyByCdnIndex(qint64 section);

/// Absent if the table has no entry for the section.
QString decyptTokenLocal(const QString& table, const QString& section);

}  // namespace kx::KXVideoAccessTool
