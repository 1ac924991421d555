// The platform's gifts, and their prices by type. Main thread.
#pragma once

#include <QHash>
#include <QString>
#include <vector>

namespace kx {

struct KXGiftModel {
    QString ID;
    QString tid;  ///< Its type.
    QString name;
    QString mobileimg;
    QString image;
    QString icon;
    qint64 price = 0;
    qint64 coinType = 0;
    QString desc;
    QString classifier;  ///< The word by which it is counted.
    QString action;      ///< The verb by which it is given.
};

class MPGiftHelper {
public:
    static MPGiftHelper& sharedMPGiftHelper();
    /// 0 for a type without a price.
    static qint64 getGiftPriceWithTid(const QString& tid);

    void refreshGiftArr(const std::vector<KXGiftModel>& gifts);

private:
    QHash<QString, qint64> prices_;
};

}  // namespace kx
