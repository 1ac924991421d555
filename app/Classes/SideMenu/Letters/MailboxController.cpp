#include "app/Classes/SideMenu/Letters/MailboxController.h"

#include <algorithm>

#include "app/Classes/Other/Base/KXRefreshHeader.h"
#include "app/Classes/SideMenu/Letters/KXLetterDetailViewController.h"
#include "app/Classes/SideMenu/Letters/KXPrivateLetterCell.h"
#include "app/Common/Extension/Date.h"
#include "app/Common/Log/Logger.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Network/Api/Endpoints/Records.h"
#include "ui/core/Animation.h"
#include "ui/pages/Navigation.h"

namespace kx {
namespace {

constexpr std::size_t fullPageRows = 20;
constexpr int listTop = 124;
constexpr std::chrono::milliseconds fadeDuration{250};

std::optional<QDateTime> momentOf(const QString& label) {
    if (label == "今天") {
        return date::now();
    }
    return label == "昨天" ? date::dateYesterday() : date::dateFromString(label, "yyyy/MM/dd");
}

}  // namespace

void MailboxController::viewDidLoad() {
    myTableView_ = new ui::ListView(this);
    myTableView_->setBackgroundColor(Qt::white);
    myTableView_->setGeometry(rect().adjusted(0, listTop, 0, 0));
    myTableView_->setRowHeight(60);
    myTableView_->rowCount = [this](int) { return static_cast<int>(dataArr_.size()); };
    myTableView_->makeCell = [this](ui::IndexPath path) {
        auto* cell = new KXPrivateLetterCell;
        cell->setModel(dataArr_[path.row]);
        cell->setSwipeActions(actionsFor(cell->model()));
        return cell;
    };
    myTableView_->onSelect = [this](ui::IndexPath path) { openRow(path.row); };
    myTableView_->setRefreshHeader(new KXRefreshHeader([this] { refreshData(); }));
    myTableView_->setLoadMoreFooter(new KXRereshAutoFooter([this] { loadMoreData(); }));
    myTableView_->loadMoreFooter()->hide();
    myTableView_->refreshHeader()->beginRefreshing();
}

ApiCallbacks MailboxController::undoing(const std::function<void()>& undo) {
    ApiCallbacks callbacks{.owner = this};
    callbacks.error = [this, undo](const ApiReply& reply) {
        undo();
        CommonFunc::showTip(reply.message(), this);
    };
    callbacks.failure = [this, undo](const RequestFailure&) {
        undo();
        CommonFunc::showMessage("请检查网络", this);
    };
    return callbacks;
}

void MailboxController::refreshData() {
    myTableView_->loadMoreFooter()->hide();
    ApiCallbacks callbacks = undoing([this] { myTableView_->refreshHeader()->endRefreshing(); });
    callbacks.success = [this](const ApiReply& reply) {
        dataArr_.clear();
        if (safeIntegerValueForKey(reply.data(), "total") > 0) {
            dataArr_ = dealWithSourceData(reply);
            page_ = 1;
        }
        showRows(dataArr_.size());
        myTableView_->refreshHeader()->endRefreshing();
    };
    requestPage(1, std::move(callbacks));
}

void MailboxController::loadMoreData() {
    const qint64 page = page_ + 1;
    ApiCallbacks callbacks = undoing([this] { myTableView_->loadMoreFooter()->endRefreshing(); });
    callbacks.success = [this, page](const ApiReply& reply) {
        if (page != page_ + 1) {
            return;  // A refresh has overtaken this page.
        }
        std::vector<KXPrivateLetter> rows;
        if (!safeArrayForKey(reply.data(), "logs").isEmpty()) {
            rows = dealWithSourceData(reply);
            dataArr_.insert(dataArr_.end(), rows.begin(), rows.end());
            page_ = page;
        }
        showRows(rows.size());
    };
    requestPage(page, std::move(callbacks));
}

void MailboxController::showRows(std::size_t rowsOfLastPage) {
    myTableView_->reloadData();
    ui::LoadMoreFooter* footer = myTableView_->loadMoreFooter();
    const bool mayHaveMore = rowsOfLastPage >= fullPageRows;
    if (mayHaveMore) {
        footer->resetNoMoreData();
    } else {
        footer->endRefreshingWithNoMoreData();
    }
    footer->setVisible(mayHaveMore);
}

std::vector<KXPrivateLetter> MailboxController::dealWithSourceData(const ApiReply& reply) const {
    const QJsonObject groups = safeDictForKey(reply.data(), "list");
    std::vector<KXPrivateLetter> rows;
    for (const QString& label : sortArrWithTime(groups.keys())) {
        for (KXPrivateLetter& letter : listFromJson<KXPrivateLetter>(groups[label])) {
            letter.time = label;
            if (box_ == Box::outbox) {
                letter.readtype = KXPrivateLetter::read;
                letter.refuse = false;
            }
            rows.push_back(std::move(letter));
        }
    }
    return rows;
}

QStringList MailboxController::sortArrWithTime(QStringList labels) {
    std::ranges::stable_sort(labels, std::greater(), momentOf);
    return labels;
}

void MailboxController::reloadFadingRow(std::size_t row) {
    if (ui::ListCell* cell = myTableView_->cellAt({.row = static_cast<int>(row)})) {
        auto* picture = new ui::ImageView(myTableView_);
        picture->setImage(cell->grab());
        picture->setGeometry({cell->mapTo(myTableView_, QPoint()), cell->size()});
        ui::animateOpacity(picture, 0, fadeDuration, [picture] { picture->remove(); });
    }
    myTableView_->reloadData();
}

ui::SwipeAction MailboxController::deleteAction(const KXPrivateLetter& letter, const QColor& color) {
    return {"删除", color, [this, id = letter.ID] { deleteLetter(id); }};
}

void MailboxController::deleteLetter(qint64 id) {
    const auto found = std::ranges::find(dataArr_, id, &KXPrivateLetter::ID);
    if (found == dataArr_.end()) {
        return;
    }
    const auto row = found - dataArr_.begin();
    ApiCallbacks callbacks = undoing([this, letter = *found, row] {
        // A refresh may have brought the letter back already.
        if (std::ranges::count(dataArr_, letter.ID, &KXPrivateLetter::ID) == 0) {
            dataArr_.insert(dataArr_.begin() + std::min(row, std::ssize(dataArr_)), letter);
            myTableView_->reloadData();
        }
    });
    callbacks.success = [](const ApiReply&) { logLine("删除成功==================="); };
    dataArr_.erase(found);
    reloadFadingRow(row);
    KXAPITool::deletePrivateLetter(static_cast<qint64>(box_), id, std::move(callbacks));
}

void MailboxController::openRow(std::size_t row) {
    if (row >= dataArr_.size()) {
        return;
    }
    dataArr_[row].readtype = KXPrivateLetter::read;
    reloadFadingRow(row);
    willOpen(dataArr_[row]);
    navigation()->push(new KXLetterDetailViewController(dataArr_[row].ID, box_ == Box::inbox));
}

}  // namespace kx
