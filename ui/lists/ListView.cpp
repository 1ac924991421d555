#include "ui/lists/ListView.h"

#include <algorithm>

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
    footer->attach(content(), [this] { placeAccessories(); });
}

void ListView::reloadData() {
    // Kept cells stay up until it is known that they are not wanted again, so that they keep the focus.
    const auto before = std::exchange(shown_, {});
    measure();
    placeAccessories();
    updateVisibleItems();
    for (auto [path, old] : before) {
        if (std::ranges::any_of(shown_,
                                [&old = old](const auto& now) { return now.second.widget == old.widget; })) {
            old.widget = nullptr;
        }
        retire(old);
    }
}

void ListView::measure() {
    measuredWidth_ = width();
    items_.clear();
    int top = headerView_ ? headerView_->height() : 0;
    const auto add = [&](IndexPath path, int height) {
        items_.push_back({path, top, height});
        top += height;
    };
    const int sections = !rowCount ? 0 : sectionCount ? sectionCount() : 1;
    for (int section = 0; section < sections; ++section) {
        if (const int height = sectionHeaderHeight ? sectionHeaderHeight(section) : 0; height > 0) {
            add({section, headerRow}, height);
        }
        for (int row = 0, rows = rowCount(section); row < rows; ++row) {
            add({section, row}, rowHeight({section, row}));
        }
    }
    rowsBottom_ = top;
}

void ListView::placeAccessories() {
    if (headerView_) {
        headerView_->setGeometry(0, 0, width(), headerView_->height());
    }
    if (emptyView_) {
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
    setContentSize({0, bottom});
}

std::vector<ListView::Item>::const_iterator ListView::itemAt(int y) const {
    return std::ranges::partition_point(items_,
                                        [y](const Item& item) { return item.top + item.height <= y; });
}

void ListView::updateVisibleItems() {
    const int top = contentOffset().y();
    auto before = std::exchange(shown_, {});
    for (auto item = itemAt(top); item != items_.end() && item->top < top + height(); ++item) {
        if (auto existing = before.extract(item->path)) {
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
    Shown shown{widget, widget->parent() != nullptr};
    if (widget->parent() != content()) {
        widget->setParent(content());
    }
    widget->setGeometry(0, item.top, width(), item.height);
    widget->show();
    if (!isHeader && separatorColor_.isValid()) {
        shown.separator = new View(content(), separatorColor_);
        shown.separator->setGeometry(separatorInset_, item.top + item.height - 1, width(), 1);
        shown.separator->show();
    }
    return shown;
}

void ListView::retire(const Shown& shown) {
    if (shown.separator) {
        shown.separator->remove();
    }
    if (shown.widget) {
        endEditing(shown.widget);
        shown.widget->hide();
        if (!shown.isKept) {
            shown.widget->deleteLater();
        }
    }
}

ListCell* ListView::cellAt(IndexPath path) const {
    const auto found = shown_.find(path);
    return found == shown_.end() ? nullptr : dynamic_cast<ListCell*>(found->second.widget.data());
}

void ListView::scrollToRow(IndexPath path, bool animated) {
    layoutSubviews();
    if (const auto item = std::ranges::find(items_, path, &Item::path); item != items_.end()) {
        const int y = std::min(item->top, std::max(contentOffset().y(), item->top + item->height - height()));
        setContentOffset({0, y}, animated);
    }
}

void ListView::scrollToEnd(bool animated) {
    layoutSubviews();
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
    if (!hideSwipeActions() && item != items_.end() && item->top <= position.y() &&
        item->path.row != headerRow) {
        call(onSelect, IndexPath(item->path));
    }
}

void ListView::layoutSubviews() {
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
