/*
 * Loads the muted viewers ten at a time into blockUserList_, which the table reads through its
 * callbacks, and sends the message that lifts a mute. The header's refresh starts again at page 1,
 * while the footer asks for the page after pageNum_; both replies go through appendPage and end in
 * settleFooter. The list has to be changed before reloadData, since the table counts and builds
 * its rows from it.
 */
#include "app/Classes/Live/Overlays/Mute/KXBlockUserView.h"

#include "app/Classes/Live/Overlays/OverlayStyle.h"
#include "app/Common/Extension/Text.h"
#include "app/Common/UI/WidgetExtensions.h"
#include "app/Datas/KXGlobalObject.h"
#include "app/Network/Api/Endpoints/Room.h"
#include "app/Network/Barrage/BarrageTool.h"
#include "ui/controls/Button.h"
#include "ui/lists/ListView.h"
#include "ui/lists/LoadMoreFooter.h"
#include "ui/lists/RefreshHeader.h"
#include "ui/overlays/Popup.h"
#include "ui/pages/Window.h"

namespace kx {
namespace {

// Sent with each request and used again in settleFooter to work out how many rows the pages cover,
// so both must use the same value.
constexpr qint64 pageSize = 10;
constexpr int titleBarHeight = 35;
constexpr QColor lineColor(221, 221, 221);

}  // namespace

KXBlockUserView::KXBlockUserView(const QRect& contentFrame) : contentFrame_(contentFrame) {
    if (auto* window = ui::Window::current()) {
        orientationChange_ =
            window->orientationWillChange.connect([this](ui::Orientation) { closeBlockView(); });
    }
}

void KXBlockUserView::viewDidLoad() {
    initPop();
    setupUI();
    // Comes after setupUI, which creates the table and its header.
    tableView_->refreshHeader()->beginRefreshing();
}

void KXBlockUserView::initPop() {
    setBackgroundColor(Qt::white);
    if (auto* popup = ui::Popup::of(this)) {
        popup->setContentSize(contentFrame_.size());
        popup->setBarHidden(true);
        popup->panel()->setBackgroundColor(Qt::transparent);
        popup->setClosesOnBackdropTap(true);
    }
}

void KXBlockUserView::setupUI() {
    ui::Label* title = labelWithText(this, "禁言管理", 14, QColor(34, 34, 34));
    title->setGeometry({QPoint(12, 10), title->sizeHint()});
    ui::Button::withPicture(this, "login_close", [this] {
        closeBlockView();
    })->setGeometry(width() - 35, 2, 30, 30);
    // The line takes the last pixel row of the title bar, at y 34; the table starts right below it
    // at 35.
    createSeperatorLine(this, lineColor)->setGeometry(0, titleBarHeight - 1, width(), 1);
    setUpTable();
}

void KXBlockUserView::setUpTable() {
    tableView_ = new ui::ListView(this);
    tableView_->setGeometry(0, titleBarHeight, width(), height() - titleBarHeight);
    tableView_->setRowHeight(KXBlockUserCell::getCellHeight());
    tableView_->setSeparator(ui::theme::separator, 0);
    tableView_->rowCount = [this](int) { return static_cast<int>(blockUserList_.size()); };
    tableView_->makeCell = [this](ui::IndexPath path) {
        auto* cell = new KXBlockUserCell;
        cell->delegate = this;
        // The cell copies the row, so it holds no reference into the vector, whose elements move
        // when it grows or shrinks.
        cell->setModel(blockUserList_[path.row]);
        return cell;
    };
    tableView_->setRefreshHeader(new ui::RefreshHeader([this] { headerRefreshed(); }));
    tableView_->setLoadMoreFooter(new ui::LoadMoreFooter([this] { loadMoreData(); }));
    // Stays hidden until appendPage gets a page with rows, so that an empty list offers nothing
    // more to load.
    tableView_->loadMoreFooter()->hide();
}

void KXBlockUserView::loadPage(qint64 page, std::function<void(const ApiReply&)> loaded,
                               const std::function<void()>& failed) {
    const auto& room = KXGlobalObject::sharedKXGlobalObject().roomInfo;
    // Both kinds of failure end in the same callback and their argument is dropped, so the
    // caller's spinner ends either way.
    const auto fail = [failed](const auto&) { failed(); };
    KXAPITool::loadBlockUsers(defaultByString(room ? room->ID : QString()), pageSize, page,
                              {.owner = this, .success = std::move(loaded), .error = fail, .failure = fail});
}

void KXBlockUserView::headerRefreshed() {
    const auto end = [this] { tableView_->refreshHeader()->endRefreshing(); };
    const auto loaded = [this, end](const ApiReply& reply) {
        // The old rows go only when the reply is there: a failed refresh leaves the list and
        // pageNum_ as they were.
        blockUserList_.clear();
        pageNum_ = 1;
        appendPage(reply);
        end();
        settleFooter();
    };
    loadPage(1, loaded, end);
}

void KXBlockUserView::loadMoreData() {
    const auto end = [this] { tableView_->loadMoreFooter()->endRefreshing(); };
    // The page asked for is fixed when the request goes out. With three pages shown it is 4; if a
    // refresh sets pageNum_ back to 1 before the reply comes, 4 is not 2, and the reply changes
    // neither the list nor the total.
    const auto loaded = [this, end, page = pageNum_ + 1](const ApiReply& reply) {
        // After a refresh in the meantime, the page no longer follows those that are shown.
        if (page == pageNum_ + 1 && appendPage(reply)) {
            // Only a page with rows counts. After an empty one, the next load asks for the same
            // page again.
            ++pageNum_;
        }
        end();
        settleFooter();
    };
    loadPage(pageNum_ + 1, loaded, end);
}

bool KXBlockUserView::appendPage(const ApiReply& reply) {
    // Taken even from a page without rows, as settleFooter compares the pages with it.
    blockCnt_ = safeIntegerValueForKey(reply.data(), "cnt");
    const auto blocks = listFromJson<KXBlockUserModel>(safeArrayForKey(reply.data(), "blocks"));
    blockUserList_.insert(blockUserList_.end(), blocks.begin(), blocks.end());
    tableView_->reloadData();
    if (!blocks.empty()) {
        tableView_->loadMoreFooter()->show();
    }
    return !blocks.empty();
}

void KXBlockUserView::settleFooter() {
    ui::LoadMoreFooter* footer = tableView_->loadMoreFooter();
    // With 25 muted viewers, two pages cover 20 and the footer stays; the third makes it 30, and
    // the footer goes. Must run after pageNum_ and blockCnt_ have their new values.
    isAllLoad_ = pageNum_ * pageSize >= blockCnt_;
    if (isAllLoad_) {
        footer->endRefreshingWithNoMoreData();
        footer->hide();
    } else {
        // Takes back the end state that an earlier, shorter list may have left on the footer.
        footer->resetNoMoreData();
    }
}

void KXBlockUserView::unBlockUser(const KXBlockUserModel& model) {
    const bool sent = BarrageTool::sharedBarrageTool().sendJson({{"cmdid", "blockuser"},
                                                                 {"type", model.type},
                                                                 {"action", 0},
                                                                 {"uid", model.blockUid},
                                                                 {"ip", model.ip},
                                                                 {"name", model.blockName},
                                                                 {"msg", model.msg}});
    // The row goes as soon as the message is sent, without waiting for an answer.
    if (sent) {
        removeBlockUser(model);
    }
}

void KXBlockUserView::removeBlockUser(const KXBlockUserModel& model) {
    // Compares a copy, because the caller may pass an element of the list itself, which the
    // erasing would overwrite while it shifts the others. All fields have to match, so another
    // entry for the same viewer with a different text or time stays.
    std::erase(blockUserList_, KXBlockUserModel(model));
    tableView_->reloadData();
}

void KXBlockUserView::closeBlockView() {
    dismissPopup(this);
}

}  // namespace kx
