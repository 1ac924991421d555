// Rows in sections, of which only those in sight have widgets. Main thread.
//
// The owner sets the callbacks, and calls reloadData() after each change of its data. A cell that makeCell
// returns without a parent is deleted when it is no longer needed. One that has a parent is only hidden, so
// a form can keep its cells, with what was typed into them, and return them again.
#pragma once

#include <QPointer>
#include <map>
#include <vector>

#include "ui/lists/ListCell.h"
#include "ui/lists/ScrollView.h"

namespace ui {

class LoadMoreFooter;
class RefreshHeader;

struct IndexPath {
    int section = 0;
    int row = 0;

    auto operator<=>(const IndexPath&) const = default;
};

class ListView : public ScrollView {
public:
    explicit ListView(QWidget* parent);

    std::function<int(int section)> rowCount;
    std::function<ListCell*(IndexPath path)> makeCell;
    // The rest are optional.
    std::function<int()> sectionCount;
    std::function<int(IndexPath path)> rowHeight;
    /// A cheap height for a row whose own may cost a layout. With it, rowHeight is asked only for the rows
    /// that come into sight or that a scroll lands on, and those in sight keep their place on the screen
    /// when their height turns out different.
    std::function<int(IndexPath path)> estimatedRowHeight;
    std::function<int(int section)> sectionHeaderHeight;
    std::function<QWidget*(int section)> makeSectionHeader;
    std::function<void(IndexPath path)> onSelect;

    void reloadData();
    /// reloadData() and scrollToEnd() in one, which makes no cells for the rows at the old offset.
    void reloadDataAtEnd();

    void setRowHeight(int height);
    /// A line under each row. There is none at first.
    void setSeparator(const QColor& color, int leftInset = 15);

    // The list takes ownership of these five. The first two scroll with the rows and keep their height.
    void setHeaderView(QWidget* view);
    void setFooterView(QWidget* view);
    /// Fills the list whenever it has no rows.
    void setEmptyView(QWidget* view);
    void setRefreshHeader(RefreshHeader* header);
    void setLoadMoreFooter(LoadMoreFooter* footer);
    RefreshHeader* refreshHeader() const { return refreshHeader_; }
    LoadMoreFooter* loadMoreFooter() const { return loadMoreFooter_; }

    /// Null for a row that is out of sight.
    ListCell* cellAt(IndexPath path) const;

    /// Scrolls as little as it takes to show the row.
    void scrollToRow(IndexPath path, bool animated = false);
    void scrollToEnd(bool animated = false);

    /// Returns whether any were showing.
    bool hideSwipeActions();

protected:
    void layoutSubviews() override;
    void didScroll(bool byUser) override;
    void didEndDragging() override;

private:
    static constexpr int headerRow = -1;

    struct Item {
        IndexPath path;  ///< With headerRow for a section's header.
        int top;
        int height;
        bool isEstimated = false;
    };
    struct Shown {
        QPointer<QWidget> widget;
        bool isKept;
        View* separator = nullptr;
    };

    void measure();
    void placeAccessories();
    void updateVisibleItems();
    void reload(bool atEnd);
    void settleItemsInSight();
    int settle(Item& item);
    void settleEnd(int above);
    int endOffset() const;
    int footersHeight() const;
    Shown showItem(const Item& item);
    void place(const Item& item, const Shown& shown) const;
    static void retire(const Shown& shown);
    void adopt(QWidget*& slot, QWidget* view);
    void tapped(const QPoint& position);
    std::vector<Item>::const_iterator itemAt(int y) const;

    std::vector<Item> items_;
    std::map<IndexPath, Shown> shown_;
    int rowsBottom_ = 0;
    int measuredWidth_ = -1;
    QColor separatorColor_;
    int separatorInset_ = 0;
    QWidget* headerView_ = nullptr;
    QWidget* footerView_ = nullptr;
    QWidget* emptyView_ = nullptr;
    RefreshHeader* refreshHeader_ = nullptr;
    LoadMoreFooter* loadMoreFooter_ = nullptr;
};

}  // namespace ui
