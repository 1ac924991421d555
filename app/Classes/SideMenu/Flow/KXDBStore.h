// The records of data usage, in Documents/KXAnchor/KXFlow.db. Failures are silent. Any thread.
#pragma once

#include <QJsonObject>

#include "app/Datas/Database.h"

namespace kx {

class KXDBStore {
public:
    static KXDBStore& sharedKXDBStore();

    /// The times are seconds since 1970, in decimal.
    void putConsume(qint64 bytes, const QString& start, const QString& end);
    qint64 sumConsume();
    /// Newest first, each with the texts "startTime", "endTime" and "consumeData".
    std::vector<QJsonObject> getAllItems();

private:
    KXDBStore();

    Database db_;
};

}  // namespace kx
