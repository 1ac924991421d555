/*
 * Keeps the marked row in selected_ and redraws the list when it changes; nothing is reported
 * until the user confirms or cancels. open() wires the buttons, since the callbacks are tied to
 * the owner, while the constructor fills the list and layoutSubviews() places the parts.
 */
#include "ui/overlays/StringPicker.h"

#include <algorithm>

#include "ui/controls/Button.h"
#include "ui/controls/Label.h"
#include "ui/core/Calls.h"
#include "ui/core/Gestures.h"
#include "ui/lists/ListView.h"

namespace ui {
namespace {

constexpr int rowHeight = 44;
constexpr int listHeight = 5 * rowHeight;
constexpr int buttonWidth = 68;

}  // namespace

StringPicker* StringPicker::open(QWidget* owner, const QString& title, const QStringList& rows,
                                 int initialIndex, Picked picked, std::function<void()> cancelled) {
    auto* picker = new StringPicker(owner->window(), title, rows, initialIndex);
    picker->cancel_->onClick = [picker, notify = guarded(owner, [cancelled] { call(cancelled); })]() mutable {
        picker->dismiss();
        notify();
    };
    // The row is read at the click, so it is the one marked last. The picker keeps its own copy of
    // the texts.
    picker->confirm_->onClick = [picker, rows, notify = guarded(owner, std::move(picked))]() mutable {
        picker->dismiss();
        notify(picker->selected_, rows[picker->selected_]);
    };
    // A tap beside the sheet counts as cancelling. The handler has to be set on the button before
    // it is passed on here.
    onTap(picker->backdrop(), picker->cancel_->onClick);
    picker->present();
    // Five rows fit into the 220 of the list, so row 7, which starts at 308, would be out of sight
    // without this.
    picker->list_->scrollToRow({0, picker->selected_});
    return picker;
}

StringPicker::StringPicker(QWidget* host, const QString& title, const QStringList& rows, int initialIndex)
    : Overlay(host, Placement::bottom),
      selected_(initialIndex >= 0 && initialIndex < rows.size() ? initialIndex : 0),
      title_(new Label(panel(), title, boldFont(16), theme::text, Qt::AlignHCenter)),
      cancel_(new Button(panel(), "取消", ui::font(16), theme::secondaryText)),
      confirm_(new Button(panel(), "确定", boldFont(16), theme::accent)),
      list_(new ListView(panel())) {
    panel()->setBackgroundColor(theme::groupedBackground);
    // Without rows, selected_ is 0 all the same, and confirming would read past the end of the
    // list.
    confirm_->setEnabled(!rows.isEmpty());
    list_->setBackgroundColor(Qt::white);
    list_->setRowHeight(rowHeight);
    list_->rowCount = [count = static_cast<int>(rows.size())](int) { return count; };
    list_->makeCell = [this, rows](IndexPath path) {
        auto* cell = new ListCell;
        const bool isSelected = path.row == selected_;
        auto* label = new Label(cell, rows[path.row], isSelected ? boldFont(17) : ui::font(17),
                                isSelected ? theme::accent : theme::text, Qt::AlignHCenter);
        label->resize(list_->width(), rowHeight);
        return cell;
    };
    list_->onSelect = [this](IndexPath path) {
        selected_ = path.row;
        // Cells take their font and color when made, so moving the mark means making them again.
        list_->reloadData();
    };
}

void StringPicker::layoutSubviews() {
    panel()->resize(width(), theme::barHeight + listHeight);
    title_->setGeometry(buttonWidth, 0, width() - 2 * buttonWidth, theme::barHeight);
    cancel_->setGeometry(0, 0, buttonWidth, theme::barHeight);
    confirm_->setGeometry(width() - buttonWidth, 0, buttonWidth, theme::barHeight);
    list_->setGeometry(0, theme::barHeight, width(), listHeight);
    Overlay::layoutSubviews();
}

}  // namespace ui
