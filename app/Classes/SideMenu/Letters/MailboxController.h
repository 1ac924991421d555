// What the inbox and the outbox share: letters loaded page by page, newest day first, to open or to delete.
// A change shows at once, and is taken back if the server does not make it. Main thread.
#pragma once

#include <QStringList>

#include "app/Classes/SideMenu/Letters/KXPrivateLetter.h"
#include "app/Network/Api/Client/Callbacks.h"
#include "ui/lists/ListCell.h"
#include "ui/lists/ListView.h"
#include "ui/pages/Page.h"

namespace kx {

class MailboxController : public ui::Page {
public:
    const std::vector<KXPrivateLetter>& dataArr() const { return dataArr_; }

    void refreshData();
    void loadMoreData();
    std::vector<KXPrivateLetter> dealWithSourceData(const ApiReply& reply) const;
    /// Date labels, newest first. Those that name no date come last.
    static QStringList sortArrWithTime(QStringList labels);

protected:
    /// The values are the server's "rf".
    enum class Box { inbox = 1, outbox = 2 };

    explicit MailboxController(Box box) : box_(box) {}

    virtual void requestPage(qint64 page, ApiCallbacks callbacks) = 0;
    virtual std::vector<ui::SwipeAction> actionsFor(const KXPrivateLetter& letter) = 0;
    virtual void willOpen(const KXPrivateLetter& /*letter*/) {}

    void viewDidLoad() override;
    ui::SwipeAction deleteAction(const KXPrivateLetter& letter, const QColor& color);
    /// Callbacks that run `undo`, and tell the user why, when the request does not succeed.
    ApiCallbacks undoing(const std::function<void()>& undo);

    std::vector<KXPrivateLetter> dataArr_;
    ui::ListView* myTableView_ = nullptr;

private:
    void showRows(std::size_t rowsOfLastPage);
    /// Reloads the list beneath a picture of that row, which fades away.
    void reloadFadingRow(std::size_t row);
    void deleteLetter(qint64 id);
    void openRow(std::size_t row);

    const Box box_;
    qint64 page_ = 0;  ///< The last one loaded.
};

}  // namespace kx
