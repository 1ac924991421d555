// The chat server's records of fireworks, as plain values.
#pragma once

#include <QJsonArray>
#include <QString>

namespace kx {

class Mapper;

/// A lit firework, as "firebro" announces it.
struct KXFireWorkModel {
    /// "" for a tier without a name.
    static QString getFireworkName(qint64 bp);

    QString uid;  ///< Who lit it.
    QString roomid;
    QString name;
    QString ownername;
    qint64 lefttime = 0;  ///< Seconds until it explodes.
    qint64 pos = 0;
    qint64 bp = 0;  ///< Its tier.

    void map(Mapper& field);
};

struct KXFireWorkConfig {
    QJsonArray config;
    qint64 totalCount = 0;
    double fireInterval = 0;
};

struct KXFireWorkResult {
    qint64 gold = 0;
    qint64 coin = 0;
    QString uid;
    qint64 pos = 0;
    qint64 bp = 0;
};

}  // namespace kx
