// One record of data usage, as a plain value.
#pragma once

#include <QJsonObject>

namespace kx {

class KXFlowModel {
public:
    /// From an item of KXDBStore.
    explicit KXFlowModel(const QJsonObject& dict);

    QString startTime;  ///< Seconds since 1970.
    QString flow;       ///< Bytes.

    /// "02:03:04".
    QString consumeTime() const;
    /// 0 for a record without a duration.
    qint64 bytesPerHour() const;

private:
    qint64 seconds_;
};

}  // namespace kx
