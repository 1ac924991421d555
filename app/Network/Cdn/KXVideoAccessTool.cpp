#include "app/Network/Cdn/KXVideoAccessTool.h"

#include "app/Common/Extension/Date.h"
#include "app/Common/Extension/Text.h"
#include "app/Network/Cdn/KXCDNTool.h"

namespace kx::KXVideoAccessTool {
namespace {

QString unmask(const QString& encoded) {
    const QByteArray mask = textSetting("cdn.keyMask").toUtf8();
    QByteArray key = QByteArray::fromBase64(encoded.toUtf8());
    for (qsizetype index = 0; index < key.size() && !mask.isEmpty(); ++index) {
        key[index] = static_cast<char>(key[index] ^ mask[index % mask.size()]);
    }
    return defaultByString(key);
}

}  // namespace

QString encodeParamsByCdn(const QString& cdn, const QString& encodeVid) {
    if (isEmptyCdn(cdn) || isEmptyString(encodeVid)) {
        return "";
    }
    const qint64 type = streamTypeByCdn(cdn);
    const CdnVendor vendor = vendorOfStreamType(type);
    const bool wantsDecimalTime = type == 5 || type == 6 || vendor == CdnVendor::dx;
    const QString time = QString::number(date::now().toSecsSinceEpoch(), wantsDecimalTime ? 10 : 16);
    const QString application = vendor == CdnVendor::dx ? "kxlive" : "/kxlive/";
    const QString digest =
        MD5Hash(getEncodeKeyByCdnIndex(cdnIndexWithCdn(cdn)) + application + encodeVid + time);
    return QString(vendor == CdnVendor::ws ? "wsSecret=%1&wsTime=%2" : "k=%1&t=%2").arg(digest, time);
}

QString getEncodeKeyByCdnIndex(qint64 section) {
    const QString& served = KXCDNTool::sharedKXCDNTool().ak2;
    return decyptTokenLocal(isEmptyString(served) ? textSetting("cdn.keyTable") : served,
                            QString::number(section));
}

QString decyptTokenLocal(const QString& table, const QString& section) {
    QString key;
    for (const QString& entry : table.split('|')) {
        if (const QStringList parts = entry.split('-'); parts.size() >= 2 && parts[0] == section) {
            key = unmask(parts[1]);
        }
    }
    return key;
}

}  // namespace kx::KXVideoAccessTool
