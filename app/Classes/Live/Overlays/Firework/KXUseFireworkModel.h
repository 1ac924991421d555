// A firework that the host may light, as a plain value.
#pragma once

#include <QString>

namespace kx {

struct KXUseFireworkModel {
    qint64 fireworkId = 0;  ///< Its tier.
    QString name;
    qint64 gold = 0;
    QString detail;   ///< The price in words.
    QString iconURL;  ///< How the names of its pictures begin.
};

}  // namespace kx
