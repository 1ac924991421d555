// The rows of the three income lists, as plain values.
#pragma once

#include "app/Common/Extension/Date.h"
#include "app/Common/Model/Mapper.h"

namespace kx {

struct DatedRecord {
    qint64 count = 0;
    QString dateline;  ///< "yyyy-MM-dd HH:mm:ss".
    QString orderid;

    /// Both are absent when the dateline does not parse.
    QString stringYearMonthDay() const { return date::stringDate(dateline, date::dateFormatString); }
    QString stringTime() const { return date::stringDate(dateline, "HH:mm"); }

    void map(Mapper& field) {
        field("count", count);
        field("dateline", dateline);
        field("orderid", orderid);
    }
};

struct KXGiftRecordModel : DatedRecord {
    QString name;
    QString nickname;
    qint64 uid = 0;

    void map(Mapper& field) {
        DatedRecord::map(field);
        field("name", name);
        field("nickname", nickname);
        field("uid", uid);
    }
};

struct KXCoinModel : DatedRecord {
    qint64 action = 0;
    qint64 after = 0;  ///< The balance after this entry.
    qint64 channel = 0;
    QString channelDesc;

    bool isIncome() const { return action == 1; }

    void map(Mapper& field) {
        DatedRecord::map(field);
        field("action", action);
        field("after", after);
        field("channel", channel);
        field("channelDesc", channelDesc);
    }
};

struct KXAdIncomeModel {
    qint64 showNum = 0;
    qint64 clickNum = 0;
    double income = 0;
    QString date;

    void map(Mapper& field) {
        field("showNum", showNum);
        field("clickNum", clickNum);
        field("income", income);
        field("date", date);
    }
};

}  // namespace kx
