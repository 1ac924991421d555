/*
 * Flattens the owner's sections and rows into items_, ordered from top to bottom, and gives
 * widgets only to the items that cross the visible window. reload() measures everything anew,
 * while a scroll or a layout at the same width goes through updateVisibleItems(), which keeps,
 * makes and retires widgets by comparing shown_ with that window. With estimated heights, rows in
 * sight are settled to their real height before they get a widget. The tops, rowsBottom_ and the
 * content size depend on each other, so after settling heights the callers run placeAccessories().
 */
#include "ui/lists/ListView.h"

#include <algorithm>
#include <limits>

#include "ui/core/Calls.h"
#include "ui/lists/LoadMoreFooter.h"
#include "ui/lists/RefreshHeader.h"

namespace ui {
namespace {

constexpr int defaultRowHeight = 44;

}  // namespace

ListView::ListView(QWidget* parent) : ScrollView(parent) {
    setRowHeight(defaultRowHeight);
    setAlwaysBounces(Qt::Vertical);
    onTapAt(content(), [this](QPoint position) { tapped(position); });
}

// A fixed height is just a rowHeight callback that ignores its path, so this replaces one that the
// owner has set, and the reverse.
void ListView::setRowHeight(int height) {
    rowHeight = [height](IndexPath) { return height; };
}

void ListView::setSeparator(const QColor& color, int leftInset) {
    separatorColor_ = color;
    separatorInset_ = leftInset;
}

void ListView::setHeaderView(QWidget* view) {
    adopt(headerView_, view);
}

void ListView::setFooterView(QWidget* view) {
    adopt(footerView_, view);
}

void ListView::setEmptyView(QWidget* view) {
    adopt(emptyView_, view);
}

// Passing the view that is already in the slot keeps it and measures again, which is how a changed
// header height is taken up. Null empties the slot. Until the first layout measuredWidth_ is -1,
// and then the owner's callbacks are not asked yet.
void ListView::adopt(QWidget*& slot, QWidget* view) {
    if (slot != view) {
        delete std::exchange(slot, view);
    }
    if (view) {
        view->setParent(content());
        view->show();
    }
    if (measuredWidth_ >= 0) {
        reloadData();
    }
}

void ListView::setRefreshHeader(RefreshHeader* header) {
    delete std::exchange(refreshHeader_, header);
    header->attach(this);
}

void ListView::setLoadMoreFooter(LoadMoreFooter* footer) {
    delete std::exchange(loadMoreFooter_, footer);
    // attach() ends by setting the visibility, which runs this callback, so the footer gets its
    // place without a reload.
    footer->attach(content(), [this] { placeAccessories(); });
}

void ListView::reloadData() {
    reload(false);
}

void ListView::reloadDataAtEnd() {
    reload(true);
}

void ListView::reload(bool atEnd) {
    // Kept cells stay up until it is known that they are not wanted again, so that they keep the focus.
    const auto before = std::exchange(shown_, {});
    measure();
    if (atEnd) {
        // The offset is moved before any cell is made, so that the update below builds the rows at
        // the end and not those at the old offset.
        settleEnd(std::numeric_limits<int>::max());
        setContentOffset({0, endOffset()});
    }
    // Setting the content size can pull the offset back into range, so this comes before the
    // choice of visible rows.
    placeAccessories();
    updateVisibleItems();
    for (auto [path, old] : before) {
        // The comparison is by widget, as a kept cell may come back under another path. Clearing
        // the pointer in this copy lets retire() take away the old separator and leave the cell
        // alone.
        if (std::ranges::any_of(shown_,
                                [&old = old](const auto& now) { return now.second.widget == old.widget; })) {
            old.widget = nullptr;
        }
        retire(old);
    }
}

// Each top is the running sum of the heights before it. A header view of 20, a section header of
// 30 and two rows of 44 give the tops 20, 50 and 94, and rowsBottom_ 138. Without rowCount there
// are no sections, and without sectionCount there is one.
void ListView::measure() {
    measuredWidth_ = width();
    items_.clear();
    int top = headerView_ ? headerView_->height() : 0;
    const auto add = [&](IndexPath path, int height, bool isEstimated = false) {
        items_.push_back({path, top, height, isEstimated});
        top += height;
    };
    const int sections = !rowCount ? 0 : sectionCount ? sectionCount() : 1;
    for (int section = 0; section < sections; ++section) {
        if (const int height = sectionHeaderHeight ? sectionHeaderHeight(section) : 0; height > 0) {
            add({section, headerRow}, height);
        }
        for (int row = 0, rows = rowCount(section); row < rows; ++row) {
            if (estimatedRowHeight) {
                add({section, row}, estimatedRowHeight({section, row}), true);
            } else {
                add({section, row}, rowHeight({section, row}));
            }
        }
    }
    rowsBottom_ = top;
}

// Swaps an estimate for the real height and moves all later items by the difference, which it
// returns: 44 that turns out to be 60 gives 16. The item must be an element of items_, since the
// loop walks on from its address. The flag is cleared first, so a row is asked only once per
// measuring.
int ListView::settle(Item& item) {
    if (!item.isEstimated) {
        return 0;
    }
    item.isEstimated = false;
    const int change = rowHeight(item.path) - item.height;
    item.height += change;
    for (Item* after = &item + 1; after != items_.data() + items_.size(); ++after) {
        after->top += change;
    }
    rowsBottom_ += change;
    return change;
}

// A row that reaches above the top edge moves the offset by its change, which keeps the rows below it, and
// what shows of it, in place.
void ListView::settleItemsInSight() {
    bool changed = false;
    // A change moves tops and perhaps the offset, so the search starts over from the new offset.
    // It ends because a settled item reports no change again.
    for (bool again = true; again;) {
        again = false;
        const int top = contentOffset().y();
        // itemAt() returns a const iterator, and its distance from the start gives one that
        // settle() can write through.
        const auto first = items_.begin() + (itemAt(top) - items_.cbegin());
        for (auto item = first; item != items_.end() && item->top < top + height() && !again; ++item) {
            const bool reachesAbove = item->top < top;
            if (const int change = settle(*item); change != 0) {
                if (reachesAbove) {
                    // With the offset at 100, a row at 80 that grows from 44 to 60 moves the
                    // offset to 116, and 24 of it still show.
                    shiftOffset({0, change});
                }
                changed = again = true;
            }
        }
    }
    if (changed) {
        placeAccessories();
    }
}

/// The rows that the end of the list shows, and those below `above`.
void ListView::settleEnd(int above) {
    // Goes upwards from the last item and asks endOffset() anew each time, since settling a row
    // moves the end. Items are in order, so the first one that lies wholly above the limit ends
    // the search.
    for (auto item = items_.rbegin(); item != items_.rend(); ++item) {
        if (item->top + item->height <= std::min(above, endOffset())) {
            break;
        }
        settle(*item);
    }
}

// Works from rowsBottom_ and not from offsetRange(), whose content size is out of date until
// placeAccessories() has run. Rows that end at 1000 with 50 of footers in a view of 600 give 450.
int ListView::endOffset() const {
    return std::max(-contentInset().top(),
                    rowsBottom_ + footersHeight() + contentInset().bottom() - height());
}

int ListView::footersHeight() const {
    // isHidden() and not isVisible(), which would also be false while the list itself is not on
    // the screen.
    const bool showsLoadMore = loadMoreFooter_ && !loadMoreFooter_->isHidden();
    return (footerView_ ? footerView_->height() : 0) + (showsLoadMore ? loadMoreFooter_->height() : 0);
}

void ListView::placeAccessories() {
    if (headerView_) {
        headerView_->setGeometry(0, 0, width(), headerView_->height());
    }
    if (emptyView_) {
        // Section headers do not count as rows, so the empty view starts below them.
        emptyView_->setGeometry(0, rowsBottom_, width(), height() - rowsBottom_);
        emptyView_->setVisible(
            std::ranges::all_of(items_, [](const Item& item) { return item.path.row == headerRow; }));
    }
    int bottom = rowsBottom_;
    const bool showsLoadMore = loadMoreFooter_ && !loadMoreFooter_->isHidden();
    for (QWidget* footer : {footerView_, static_cast<QWidget*>(showsLoadMore ? loadMoreFooter_ : nullptr)}) {
        if (footer) {
            footer->setGeometry(0, bottom, width(), footer->height());
            bottom += footer->height();
        }
    }
    // A width of 0 leaves nothing to scroll sideways; ScrollView still stretches the content to
    // the width of the view.
    setContentSize({0, bottom});
}

// Binary search for the first item whose bottom is below y: with rows of 44 from 0, 43 finds the
// first and 44 the second. A y above all items also gives the first one, and a y past the last
// gives the end.
std::vector<ListView::Item>::const_iterator ListView::itemAt(int y) const {
    return std::ranges::partition_point(items_,
                                        [y](const Item& item) { return item.top + item.height <= y; });
}

void ListView::updateVisibleItems() {
    if (estimatedRowHeight) {
        settleItemsInSight();
    }
    // Read only now, as settling may have shifted the offset.
    const int top = contentOffset().y();
    auto before = std::exchange(shown_, {});
    for (auto item = itemAt(top); item != items_.end() && item->top < top + height(); ++item) {
        // Widgets are matched by path alone, so changed data shows only after a reload. What
        // remains in the old map has left the window.
        if (auto existing = before.extract(item->path)) {
            place(*item, existing.mapped());
            shown_.insert(std::move(existing));
        } else {
            shown_.emplace(item->path, showItem(*item));
        }
    }
    for (const auto& [path, old] : before) {
        retire(old);
    }
}

ListView::Shown ListView::showItem(const Item& item) {
    const bool isHeader = item.path.row == headerRow;
    QWidget* widget = !isHeader           ? makeCell(item.path)
                      : makeSectionHeader ? makeSectionHeader(item.path.section)
                                          : new View;
    // Whether the owner keeps the widget is read from its parent, so this must come before
    // setParent(). A kept cell that returns still has content() as its parent; reparenting it
    // again would hide it and cost it the focus.
    Shown shown{widget, widget->parent() != nullptr};
    if (widget->parent() != content()) {
        widget->setParent(content());
    }
    if (!isHeader && separatorColor_.isValid()) {
        shown.separator = new View(content(), separatorColor_);
        shown.separator->show();
    }
    place(item, shown);
    widget->show();
    return shown;
}

void ListView::place(const Item& item, const Shown& shown) const {
    const QRect frame(0, item.top, width(), item.height);
    if (shown.widget && shown.widget->geometry() != frame) {
        shown.widget->setGeometry(frame);
    }
    if (shown.separator) {
        // QRect::bottom() is the last line inside the row, so a row at 88 of height 44 has its
        // separator at 131.
        shown.separator->setGeometry(separatorInset_, frame.bottom(), width(), 1);
    }
}

void ListView::retire(const Shown& shown) {
    if (shown.separator) {
        shown.separator->remove();
    }
    if (shown.widget) {
        endEditing(shown.widget);
        shown.widget->hide();
        if (!shown.isKept) {
            // Deleted later and not at once, as a reload may start from an event of this very
            // cell.
            shown.widget->deleteLater();
        }
    }
}

ListCell* ListView::cellAt(IndexPath path) const {
    const auto found = shown_.find(path);
    // The cast also gives null for a section header that is not a ListCell.
    return found == shown_.end() ? nullptr : dynamic_cast<ListCell*>(found->second.widget.data());
}

void ListView::scrollToRow(IndexPath path, bool animated) {
    layoutSubviews();
    if (const auto item = std::ranges::find(items_, path, &Item::path); item != items_.end()) {
        settle(*item);
        placeAccessories();
        // A row below the window is brought to its bottom edge: top 1000, height 44 and a view of
        // 400 give 644. One above it, or taller than the view, is aligned at its top, and one in
        // full view leaves the offset as it is.
        const int y = std::min(item->top, std::max(contentOffset().y(), item->top + item->height - height()));
        setContentOffset({0, y}, animated);
    }
}

void ListView::scrollToEnd(bool animated) {
    layoutSubviews();
    // A glide passes every row from here to the end.
    settleEnd(animated ? contentOffset().y() : std::numeric_limits<int>::max());
    placeAccessories();
    setContentOffset(offsetRange().bottomLeft(), animated);
}

bool ListView::hideSwipeActions() {
    bool any = false;
    for (const auto& [path, shown] : shown_) {
        if (ListCell* cell = cellAt(path); cell && cell->areActionsShown()) {
            cell->hideActions();
            any = true;
        }
    }
    return any;
}

void ListView::tapped(const QPoint& position) {
    const auto item = itemAt(position.y());
    // A tap that closes swipe actions selects nothing. The check of the top rules out taps on the
    // header view, for which itemAt() gives the first item.
    if (!hideSwipeActions() && item != items_.end() && item->top <= position.y() &&
        item->path.row != headerRow) {
        // The path is copied because the handler may reload, which clears items_.
        call(onSelect, IndexPath(item->path));
    }
}

void ListView::layoutSubviews() {
    // Row heights may depend on the width, so a new width measures everything again, as does the
    // first layout. A new height only changes which rows are in sight.
    if (measuredWidth_ != width()) {
        reloadData();
    } else {
        placeAccessories();
        updateVisibleItems();
    }
    if (refreshHeader_) {
        refreshHeader_->follow();
    }
}

void ListView::didScroll(bool byUser) {
    updateVisibleItems();
    if (refreshHeader_) {
        refreshHeader_->follow();
    }
    if (!byUser) {
        return;
    }
    hideSwipeActions();
    const bool isRefreshing = refreshHeader_ && refreshHeader_->isRefreshing();
    // Loading begins half a footer before the end: with a footer of 50 and an end at 450, from 425
    // on. Scrolls made by the program never get here.
    if (loadMoreFooter_ && !isRefreshing && contentOffset().y() > 0 &&
        contentOffset().y() + loadMoreFooter_->height() / 2 >= offsetRange().bottom()) {
        loadMoreFooter_->beginRefreshing();
    }
}

void ListView::didEndDragging() {
    if (refreshHeader_) {
        refreshHeader_->letGo();
    }
}

}  // namespace ui
