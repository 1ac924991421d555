// A list of income records that loads itself page by page. A subclass keeps and shows the rows.
// Main thread.
#pragma once

#include "app/Network/Api/Endpoints/Records.h"
#include "platform/core/Lifetime.h"
#include "ui/lists/ListView.h"

namespace kx {

/// Both days are "yyyy-MM-dd", and included.
struct DayRange {
    QString start;
    QString end;
};

class IncomeList : public ui::ListView {
public:
    struct Source {
        KXAPITool::PagedRecords request;
        const char* logName;
        const char* rowsKey;
        const char* countKey = nullptr;  ///< A first page is empty unless this count, if named, is positive.
        bool hidesFooterAfterShortFirstPage = false;
        bool hidesFooterAfterLastPage = false;
    };

    /// `chosenRange` is asked at each refresh; further pages keep to the range of the rows that show.
    IncomeList(QWidget* parent, const Source& source, std::function<DayRange()> chosenRange);

    void refresh();
    /// The same with the header showing.
    void beginRefreshing();

protected:
    virtual void clearRows() = 0;
    virtual void addRows(const QJsonArray& rows) = 0;

private:
    void loadMore();
    void load(const DayRange& range, qint64 page, const platform::Lifetime& wanted,
              std::function<void(const ApiReply&)> loaded, const std::function<void()>& stop);
    void showFirstPage(const QJsonObject& reply);
    void showNextPage(const QJsonArray& rows);
    void updateFooter(bool hasMore, bool hideIfExhausted);

    const Source source_;
    const std::function<DayRange()> chosenRange_;
    DayRange range_;
    qint64 page_ = 0;
    // Revoked when an answer on its way would belong to rows that have been replaced.
    platform::Lifetime refreshWanted_;
    platform::Lifetime moreWanted_;
};

}  // namespace kx
