#include "app/Classes/SideMenu/Income/IncomeList.h"

#include "app/Classes/Other/Base/KXRefreshHeader.h"
#include "app/Common/Log/Logger.h"
#include "ui/lists/EmptyPlaceholder.h"

namespace kx {
namespace {

constexpr qint64 pageSize = 20;

}  // namespace

IncomeList::IncomeList(QWidget* parent, const Source& source, std::function<DayRange()> chosenRange)
    : ListView(parent), source_(source), chosenRange_(std::move(chosenRange)), range_(chosenRange_()) {
    setBackgroundColor(ui::rgb(0xF7F7F9));
    setSeparator(ui::theme::separator);
    auto* placeholder = new ui::EmptyPlaceholder("ic_no_income", {});
    placeholder->setVerticalOffset(-60);
    setEmptyView(placeholder);
    setRefreshHeader(new KXRefreshHeader([this] { refresh(); }));
    setLoadMoreFooter(new KXRereshAutoFooter([this] { loadMore(); }));
}

void IncomeList::beginRefreshing() {
    if (refreshHeader()->isRefreshing()) {
        refresh();
    } else {
        refreshHeader()->beginRefreshing();
    }
}

void IncomeList::refresh() {
    refreshWanted_.revoke();
    const DayRange range = chosenRange_();
    const auto loaded = [this, range](const ApiReply& reply) {
        moreWanted_.revoke();
        range_ = range;
        showFirstPage(reply.data());
    };
    load(range, 0, refreshWanted_, loaded, [this] { refreshHeader()->endRefreshing(); });
}

void IncomeList::loadMore() {
    const auto loaded = [this](const ApiReply& reply) {
        showNextPage(safeArrayForKey(reply.data(), source_.rowsKey));
    };
    load(range_, page_ + 1, moreWanted_, loaded, [this] { loadMoreFooter()->endRefreshing(); });
}

void IncomeList::load(const DayRange& range, qint64 page, const platform::Lifetime& wanted,
                      std::function<void(const ApiReply&)> loaded, const std::function<void()>& stop) {
    const QString name = source_.logName;
    ApiCallbacks callbacks{.owner = this, .success = wanted.bind(std::move(loaded))};
    callbacks.error = wanted.bind([name, stop](const ApiReply& reply) {
        logInfo(name + "Error：" + QString::fromUtf8(compactJson(reply.envelope)));
        stop();
    });
    callbacks.failure = wanted.bind([name, stop](const RequestFailure&) {
        logInfo(name + "Fail");
        stop();
    });
    source_.request(range.start, range.end, pageSize, page, std::move(callbacks));
}

void IncomeList::showFirstPage(const QJsonObject& reply) {
    const bool hasRows = !source_.countKey || safeIntegerValueForKey(reply, source_.countKey) > 0;
    const QJsonArray rows = hasRows ? safeArrayForKey(reply, source_.rowsKey) : QJsonArray();
    page_ = 0;
    clearRows();
    addRows(rows);
    reloadData();
    refreshHeader()->endRefreshing();
    updateFooter(rows.size() >= pageSize, source_.hidesFooterAfterShortFirstPage);
}

void IncomeList::showNextPage(const QJsonArray& rows) {
    if (!rows.isEmpty()) {
        ++page_;
        addRows(rows);
        reloadData();
    }
    updateFooter(!rows.isEmpty(), source_.hidesFooterAfterLastPage);
}

void IncomeList::updateFooter(bool hasMore, bool hideIfExhausted) {
    if (hasMore) {
        loadMoreFooter()->show();
        loadMoreFooter()->resetNoMoreData();
        return;
    }
    loadMoreFooter()->endRefreshingWithNoMoreData();
    if (hideIfExhausted) {
        loadMoreFooter()->hide();
    }
}

}  // namespace kx
