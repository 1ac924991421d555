// A room's CDNs and the rules that replace one by another, as plain values.
#pragma once

#include "app/Common/Model/Mapper.h"

namespace kx {

/// A province's name as the rules spell it: without "省", "市" and "*".
QString plainAreaName(QString name);

struct KXP2PConfig {
    qint64 cdn = 0;
    qint64 platform = 0;
    qint64 ast = 0;

    void map(Mapper& field);
};

/// For viewers of that area and network operator, `replaceCdn` stands in for `cdn`.
class KXTrule {
public:
    QString cdn;
    QString replaceCdn;
    QString isp;

    const QString& linest() const { return linest_; }
    /// "a-b" also sets `cdn` to a and `replaceCdn` to b.
    void setLinest(const QString& value);

    const QString& area() const { return area_; }
    void setArea(const QString& value);

    bool isValid() const;

    void map(Mapper& field);

private:
    QString linest_;
    QString area_;
};

struct KXCdnsConfig {
    QString vid = "";
    QString cdns;
    qint64 brocast = 0;
    QString aidcdns;
    QString outcdns;
    QString rate;
    QString ak2;
    std::optional<KXP2PConfig> acc;
    std::optional<QJsonArray> lineNames;
    std::optional<QJsonArray> lines;
    std::optional<QJsonArray> rateNames;
    std::vector<KXTrule> trules;

    void map(Mapper& field);
};

}  // namespace kx
